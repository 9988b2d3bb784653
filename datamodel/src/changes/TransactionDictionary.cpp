#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>

#include <zan/fwk/command.h>

#include <ruv/serviceregistry.h>

#include <limits>
#include <string_view>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

// Transactions may hold transactions (a wrapper holds commands); past this
// depth a nested read gives nothing, so that no input can exhaust the stack.
constexpr int kMaxNesting = 32;
thread_local int t_nesting = 0;

struct NestingGuard {
    NestingGuard() { ++t_nesting; }
    ~NestingGuard() { --t_nesting; }
    NestingGuard(NestingGuard const&) = delete;
    NestingGuard& operator=(NestingGuard const&) = delete;
};

}  // namespace

// --- factories ------------------------------------------------------------

long CBaseTransactionFactory::AddRef()
{
    return static_cast<long>(++m_refCount);
}

long CBaseTransactionFactory::Release()
{
    // The new count is taken before the object may be gone.
    long const count = static_cast<long>(--m_refCount);
    if (count == 0) {
        delete this;
    }
    return count;
}

CBaseTransactionFactory::~CBaseTransactionFactory() = default;

void TransactionRelease::operator()(ITransactionSupport* transaction) const
{
    if (transaction == nullptr) {
        return;
    }
    if (auto* const command = dynamic_cast<zan::fwk::ICommand*>(transaction)) {
        command->Release();
    } else if (auto* const payload = dynamic_cast<IBaseNotificationInfo*>(transaction)) {
        payload->Release();
    } else {
        delete transaction;
    }
}

// --- dictionary -----------------------------------------------------------

char const* const CTransactionDictionary::g_pszServiceName = "TransactionDictionary";

CTransactionDictionary::CTransactionDictionary() = default;

CTransactionDictionary::CTransactionDictionary(CTransactionDictionary const& other)
    : ruv::IService(other), TransactionDictionary(other), m_factories(other.m_factories)
{
}

CTransactionDictionary& CTransactionDictionary::operator=(CTransactionDictionary const& other)
{
    if (this != &other) {
        CTransactionDictionary copy(other);
        std::swap(m_factories, copy.m_factories);
        m_recent.Forget();
    }
    return *this;
}

CTransactionDictionary::~CTransactionDictionary()
{
    ClearDictionary();
}

void CTransactionDictionary::Register(char const* name, CBaseTransactionFactory* factory)
{
    // The caller's reference: kept by a new entry, released otherwise.
    IntrusiveRef<CBaseTransactionFactory> held = IntrusiveRef<CBaseTransactionFactory>::Adopt(factory);
    if (!held || name == nullptr) {
        return;
    }
    try {
        m_factories.try_emplace(std::string(name), std::move(held));  // a name keeps its first factory
    } catch (...) {
        // Out of memory: the factory is not kept.
    }
}

CBaseTransactionFactory* CTransactionDictionary::FindFactory(std::string_view name) const
{
    Factories::value_type const* const entry = m_recent.Find(m_factories, name);
    return entry != nullptr ? entry->second.get() : nullptr;
}

ITransactionSupport* CTransactionDictionary::CreateTransactionItem(char const* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    CBaseTransactionFactory* const factory = FindFactory(name);
    return factory != nullptr ? factory->Create() : nullptr;
}

ITransactionSupport* CTransactionDictionary::GetTransactionFromStream(CTransactionInputStream& stream)
{
    if (t_nesting >= kMaxNesting) {
        return nullptr;
    }
    NestingGuard const nested;
    std::string_view name;
    if (ReadStreamStringView(stream, name) != 0) {
        name = std::string_view();
    }
    // Only the text up to a zero byte names the type. Registered names hold
    // none, so a name found whole needs no search for one.
    CBaseTransactionFactory* factory = FindFactory(name);
    if (factory == nullptr) {
        std::size_t const zero = name.find('\0');
        if (zero != std::string_view::npos) {
            factory = FindFactory(name.substr(0, zero));
        }
    }
    TransactionPtr item(factory != nullptr ? factory->Create() : nullptr);
    if (!item) {
        return nullptr;
    }
    item->ReadFrom(stream);
    return item.release();
}

void CTransactionDictionary::WriteTransactionToStream(ITransactionSupport* item, TransactionOutputStream& stream)
{
    if (item == nullptr) {
        return;
    }
    char const* const name = item->GetTransactionID();
    if (name == nullptr) {
        return;
    }
    std::string_view const text(name);
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    WriteStreamText(stream, text);
    item->WriteTo(stream);
}

void CTransactionDictionary::ClearDictionary()
{
    // Emptied before releasing, so that a factory's destructor never sees a
    // half-cleared map.
    Factories entries;
    std::swap(entries, m_factories);
    m_recent.Forget();
}

void RegisterTransactionDictionaryService(ruv::ServiceRegistry& registry)
{
    registry.Register<CTransactionDictionary>(CTransactionDictionary::g_pszServiceName);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
