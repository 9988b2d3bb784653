#include <kesta/datamodel/BaseAccessor.h>

#include <kesta/datamodel/Internal/DataReference.h>
#include <kesta/datamodel/Internal/IContextBinding.h>
#include <kesta/datamodel/Internal/IData.h>

#include <cstdint>

namespace kesta {
namespace datamodel {

namespace Internal {

ContextID::ContextID() : m_index(kNoIndex), m_attached(false) {}

ContextID::ContextID(StrongRef<IContext> const& context, std::uint32_t index)
    : m_context(context), m_index(index), m_attached(false)
{
}

ContextID::ContextID(ContextID const& other) : m_context(other.m_context), m_index(other.m_index), m_attached(false)
{
}

ContextID::~ContextID()
{
    if (m_attached && m_context) {
        m_context->DetachContextID(this);
    }
}

ContextID& ContextID::operator=(ContextID const& other)
{
    // Copied first: the old context's hook may end the source.
    StrongRef<IContext> const context = other.m_context;
    std::uint32_t const index = other.m_index;
    if (m_attached && m_context && m_context.get() != context.get()) {
        m_context->DetachContextID(this);
    }
    m_context = context;
    m_index = index;
    return *this;
}

bool ContextID::operator==(ContextID const& other) const
{
    return m_context.get() == other.m_context.get() && m_index == other.m_index;
}

bool ContextID::operator<(ContextID const& other) const
{
    auto const mine = reinterpret_cast<std::uintptr_t>(m_context.get());
    auto const theirs = reinterpret_cast<std::uintptr_t>(other.m_context.get());
    if (mine != theirs) {
        return mine < theirs;
    }
    return static_cast<std::int32_t>(m_index) < static_cast<std::int32_t>(other.m_index);
}

StrongRef<IContext> GetAccessorContext(ContextID const& position)
{
    return position.m_context;
}

StrongRef<IContext> GetAccessorContext(BaseAccessor const& accessor)
{
    return accessor.m_context;
}

}  // namespace Internal

using Internal::kNoIndex;

BaseAccessor::BaseAccessor() : ContextID(), ContainerAwareData(), m_interface(nullptr) {}

BaseAccessor::~BaseAccessor()
{
    if (m_context) {
        m_context->DetachAccessor(this);
    }
}

void BaseAccessor::CopyFromOtherBaseAccessor(BaseAccessor const& other)
{
    if (!other.m_context) {
        return;
    }
    StrongRef<Internal::IContext> const context = other.m_context;
    IUnspecified* const interfacePointer = other.m_interface;
    bool const sameKind = other.GetAccessorInterfaceID() == GetAccessorInterfaceID();
    context->AttachAccessor(this, other.m_index, false);
    if (sameKind) {
        m_interface = interfacePointer;
    } else {
        RefreshInterfacePointer();
    }
}

BaseAccessor& BaseAccessor::operator=(BaseAccessor const& other)
{
    if (this == &other) {
        return *this;
    }
    // Taken before anything is detached: detaching may finalize a context
    // whose release destroys the source.
    StrongRef<Internal::IContext> const context = other.m_context;
    std::uint32_t const index = other.m_index;
    IUnspecified* const interfacePointer = other.m_interface;
    bool const sameKind = other.GetAccessorInterfaceID() == GetAccessorInterfaceID();
    Rebind(context, index, sameKind, interfacePointer);
    return *this;
}

void BaseAccessor::Rebind(StrongRef<Internal::IContext> const& context, std::uint32_t index, bool sameKindInterface,
                          IUnspecified* interfacePointer)
{
    if (context.get() == m_context.get() && index == m_index) {
        if (sameKindInterface) {
            m_interface = interfacePointer;
        } else {
            RefreshInterfacePointer();
        }
        return;
    }
    if (m_context) {
        m_context->DetachAccessor(this);
    }
    if (context) {
        context->AttachAccessor(this, index, !sameKindInterface);
    }
    if (sameKindInterface) {
        m_interface = interfacePointer;
    }
}

void BaseAccessor::InitializeFromContext(Internal::ContextID const& position)
{
    StrongRef<Internal::IContext> const context = position.m_context;
    std::uint32_t const index = position.m_index;
    if (context.get() == m_context.get() && index == m_index) {
        RefreshInterfacePointer();
        return;
    }
    if (m_context) {
        m_context->DetachAccessor(this);
    }
    if (context) {
        context->AttachAccessor(this, index, false);
    }
    RefreshInterfacePointer();
}

void BaseAccessor::AttachToPosition(Internal::ContextID const& position)
{
    StrongRef<Internal::IContext> const context = position.m_context;
    std::uint32_t const index = position.m_index;
    if (context.get() != m_context.get() || index != m_index) {
        if (m_context) {
            m_context->DetachAccessor(this);
        }
        if (context) {
            context->AttachAccessor(this, index, false);
        }
    }
    if (context) {
        RefreshInterfacePointer();
    }
}

void BaseAccessor::ResetContext(StrongRef<Internal::IContext> const& context, int index)
{
    StrongRef<Internal::IContext> const target = context;  // may be our own reference
    std::uint32_t const row = static_cast<std::uint32_t>(index);
    if (target.get() == m_context.get() && row == m_index) {
        return;
    }
    if (m_context) {
        m_context->DetachAccessor(this);
    }
    if (target) {
        target->AttachAccessor(this, row, true);
    }
}

void BaseAccessor::Clear()
{
    if (m_context) {
        m_context->DetachAccessor(this);
    }
}

void BaseAccessor::RefreshInterfacePointer()
{
    eInterfaceID const id = GetAccessorInterfaceID();
    if (id == kNoInterfaceID || !m_context) {
        m_interface = nullptr;
        return;
    }
    StrongRef<Internal::IContext> const context = m_context;
    if (m_index != kNoIndex) {
        Internal::IContextBinding* const binding = context->GetBinding();
        m_interface = binding != nullptr ? binding->GetInterfaceAt(m_index, id, context) : nullptr;
        return;
    }
    StrongRef<Internal::IData> data = context->GetData();
    m_interface = data ? data->GetInterface(id, context) : nullptr;
    data.reset();
}

Internal::IData* BaseAccessor::GetDataIdentity() const
{
    if (!m_context) {
        return nullptr;
    }
    Internal::DataReference const* const reference = m_context->GetDataReference();
    return reference != nullptr ? reference->Raw() : nullptr;
}

bool BaseAccessor::operator==(BaseAccessor const& other) const
{
    return m_context.get() == other.m_context.get() && m_index == other.m_index;
}

bool BaseAccessor::operator<(BaseAccessor const& other) const
{
    return static_cast<Internal::ContextID const&>(*this) < static_cast<Internal::ContextID const&>(other);
}

bool BaseAccessor::Equals_NoContext(BaseAccessor const& other) const
{
    return GetDataIdentity() == other.GetDataIdentity() && m_index == other.m_index;
}

bool BaseAccessor::Lesser_NoContext(BaseAccessor const& other) const
{
    auto const mine = reinterpret_cast<std::uintptr_t>(GetDataIdentity());
    auto const theirs = reinterpret_cast<std::uintptr_t>(other.GetDataIdentity());
    if (mine != theirs) {
        return mine < theirs;
    }
    return static_cast<std::int32_t>(m_index) < static_cast<std::int32_t>(other.m_index);
}

bool BaseAccessor::HasSameDataOrContainer(BaseAccessor const& other) const
{
    return GetDataIdentity() == other.GetDataIdentity() && (m_index == kNoIndex) == (other.m_index == kNoIndex);
}

void BaseAccessor::SetUserData(void* value, void* key) const
{
    if (m_context) {
        m_context->SetUserData(value, m_index, key);
    }
}

void* BaseAccessor::GetUserData(void* key) const
{
    return m_context ? m_context->GetUserData(m_index, key, this) : nullptr;
}

void* BaseAccessor::TryGetUserData(void* key, bool* found) const
{
    if (!m_context) {
        if (found != nullptr) {
            *found = false;
        }
        return nullptr;
    }
    return m_context->TryGetUserData(m_index, key, found);
}

bool BaseAccessor::HasUserData(void* key) const
{
    return m_context && m_context->HasUserData(m_index, key, this);
}

void BaseAccessor::RemoveUserData(void* key) const
{
    if (m_context) {
        m_context->RemoveUserData(m_index, key, this);
    }
}

}  // namespace datamodel
}  // namespace kesta
