#include <kesta/datamodel/ItemIDUnlock.h>

#include <kesta/datamodel/ItemIDImpl.h>

#include "core/ItemIDLookup.h"

#include <utility>

namespace kesta {
namespace datamodel {

namespace {
// CloneImpl of a type identifier gives a plain persistent one, which would
// lose the type operations: a kind other than the plain one is copied through
// the factory registered under its own implementation name.
StrongRef<IBaseItemIDImpl> CopyOfSameKind(StrongRef<IBaseItemIDImpl> const& impl)
{
    char const* const kind = impl->GetImplType();
    if (kind != ItemIDImpl::g_ImplType) {
        if (ItemIDImplFactory* factory = Internal::FindItemIDFactoryFromName(kind)) {
            StrongRef<IBaseItemIDImpl> copy = factory->CreateImpl();
            if (copy.get() != nullptr && copy->GetImplType() == kind) {
                copy->CloneFrom(impl);
                return copy;
            }
        }
    }
    return impl->CloneImpl();
}

// The identifier's ItemIDImpl, made its own first when other references share
// it: the shared one is what other identifiers and map keys stand on. Null for
// other kinds, or when no copy can be made.
ItemIDImpl* OwnItemIDImpl(StrongRef<IBaseItemIDImpl>& impl)
{
    if (ItemIDImpl::GetSafeImpl(impl.get()) == nullptr) {
        return nullptr;
    }
    if (impl.use_count() > 1) {
        StrongRef<IBaseItemIDImpl> copy = CopyOfSameKind(impl);
        if (ItemIDImpl::GetSafeImpl(copy.get()) == nullptr) {
            return nullptr;
        }
        impl = copy;
    }
    return ItemIDImpl::GetSafeImpl(impl.get());
}
}  // namespace

void ItemIDUnlock::Set(ItemID& id, char const* itemType, char const* uid, char const* path)
{
    SetItemType(id, itemType);
    if (ItemIDImpl::GetSafeImpl(id.m_impl.get()) != nullptr) {
        SetItemIDUID(id, uid);
        SetItemIDPath(id, path);
    }
}

void ItemIDUnlock::SetItemType(ItemID& id, char const* itemType)
{
    id.ClearImpl();
    ItemIDImplFactory* factory = Internal::FindItemIDFactoryForType(itemType);
    if (factory == nullptr) {
        return;
    }
    StrongRef<IBaseItemIDImpl> impl = factory->CreateImpl();
    if (impl.get() == nullptr) {
        return;
    }
    impl->SetItemType(itemType);
    id.m_impl = std::move(impl);
}

void ItemIDUnlock::SetItemIDUID(ItemID& id, char const* uid)
{
    if (ItemIDImpl* impl = OwnItemIDImpl(id.m_impl)) {
        impl->m_texts.SetUID(uid != nullptr ? uid : "");
    }
}

void ItemIDUnlock::SetItemIDPath(ItemID& id, char const* path)
{
    if (ItemIDImpl* impl = OwnItemIDImpl(id.m_impl)) {
        impl->m_texts.SetPath(path != nullptr ? path : "");
    }
}

bool ItemIDUnlock::SetImpl(ItemIDImpl& impl, char const* itemType, char const* uid, char const* path)
{
    // Our own lock counts once; any further reference beyond one holder means
    // the implementation is shared.
    StrongRef<IBaseItemIDImpl> self = impl.m_self.Lock();
    if (self.get() != nullptr && self.use_count() > 2) {
        return false;
    }
    impl.Set(itemType, uid, path);
    return true;
}

void ItemIDUnlock::SetImpl(ItemID& id, char const* itemType, char const* uid, char const* path)
{
    if (ItemIDImpl* impl = OwnItemIDImpl(id.m_impl)) {
        impl->Set(itemType, uid, path);
    }
}

char const* ItemIDUnlock::GetItemIDUID(ItemID const& id)
{
    ItemIDImpl* impl = ItemIDImpl::GetSafeImpl(id.m_impl.get());
    return impl != nullptr ? impl->GetUID() : nullptr;
}

char const* ItemIDUnlock::GetItemIDPath(ItemID const& id)
{
    ItemIDImpl* impl = ItemIDImpl::GetSafeImpl(id.m_impl.get());
    return impl != nullptr ? impl->GetPath() : nullptr;
}

char const* ItemIDUnlock::GetItemType(ItemID const& id)
{
    ItemIDImpl* impl = ItemIDImpl::GetSafeImpl(id.m_impl.get());
    return impl != nullptr ? impl->GetImplType() : nullptr;
}

}  // namespace datamodel
}  // namespace kesta
