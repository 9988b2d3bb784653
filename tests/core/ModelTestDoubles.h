// Test doubles for item models and data-object factories: an item library
// that answers the faces models and factories call and records what it is
// asked, a model, a library client context to bind handles to, and a library
// that models transient items through the registered factories.
#pragma once

#include "core/BaseData.h"
#include "core/BaseModel.h"
#include "core/faces/IItemLibraryInternal.h"
#include "core/faces/ILowLevelItemLibrary.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <set>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace modeltest {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

// Stands in for an item library so that models and factories can be tested alone. A caller reaches
// FakeLibrary through GetInterface, gets one of its two library faces, and finds canned answers
// from public fields while its requests are logged in vectors. LibraryBinding puts such a library
// on a client context and makes model handles there. TransientLibrary replaces the canned model,
// value and type answers with ones worked out from the item, using the registered factories. It
// needs the accessor that TransientBinding lends it through own; without it GetModel gives out no
// model.
class FakeLibrary : public BaseData, public IItemLibraryInternal, public ILowLevelItemLibrary {
public:
    // hasText tells a null text from an empty one, since both are stored in text as "".
    struct NameRequest {
        ItemID item;
        bool name;
        bool hasText;
        std::string text;
    };

    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override
    {
        // Counted before answerFaces is looked at, so refused requests show up as well.
        ++interfaceRequests;
        if (!answerFaces) {
            return BaseData::GetInterface(id, context);
        }
        switch (id) {
        case kItemLibraryInterfaceID:
        case kItemLibraryInternalInterfaceID:
            // The cast matters: each face is a different base subobject with its own address, and
            // the caller will treat the returned pointer as the face it asked for. Both library
            // ids share this one.
            return static_cast<IItemLibraryInternal*>(this);
        case kLowLevelItemLibraryInterfaceID:
            return static_cast<ILowLevelItemLibrary*>(this);
        default:
            return BaseData::GetInterface(id, context);
        }
    }

    std::string GetItemName(ItemID const& item, bool name, char const* text) override
    {
        nameRequests.push_back({item, name, text != nullptr, text != nullptr ? text : ""});
        // Calling an empty std::function throws, so without a callback the answer is an empty
        // name. The callback receives the original pointer, which may be null.
        return itemName ? itemName(item, name, text) : std::string();
    }
    void ReleaseItemModel(std::uint64_t index) override { released.push_back(index); }
    fyn4::IDataModelMgr* GetDataModelMgr() override { return manager; }
    fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) override
    {
        // The log is shared by the type, asset, value and metadata requests, in call order.
        asked.push_back(item);
        return type;
    }
    fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(ItemID const& item) override
    {
        asked.push_back(item);
        return asset;
    }
    fyn4::IValue* ResolveFYNValue(ItemID const& item) override
    {
        asked.push_back(item);
        return value;
    }
    CSimpleValue GetItemMetaData(ItemID const& item, char const* key) override
    {
        asked.push_back(item);
        // Just the two metadata calls add a key, so keys and asked line up by index only when no
        // resolve call was made in between. A null key is logged as "".
        keys.push_back(key != nullptr ? key : "");
        return metaData;
    }
    bool HasItemMetaData(ItemID const& item, char const* key) override
    {
        asked.push_back(item);
        keys.push_back(key != nullptr ? key : "");
        return hasMetaData;
    }

    // The rest of the faces, which models and factories do not call: empty
    // answers.
    ItemID const& GetLibraryItem() override { return ItemID::kInvalidItemID; }
    UnspecifiedAccessor GetModel(ItemID const&, std::string*) override { return UnspecifiedAccessor(); }
    std::string GetItemURI(ItemID const&) override { return std::string(); }
    std::string GetItemTags(ItemID const&, char const*) override { return std::string(); }
    ItemLibraryAccessor::Permission GetItemPermission(ItemID const&) override { return 3; }
    bool ItemIsReadOnly(ItemID const&) override { return false; }
    bool ItemIsDirty(ItemID const&) override { return false; }
    bool ItemIsFactory(ItemID const&) override { return false; }
    ItemID BuildItemID(char const*, char const*) override { return ItemID(); }
    LibRef GetLibRefFromAccessor(UnspecifiedAccessor, UnspecifiedAccessor, bool) override { return LibRef(); }
    UnspecifiedAccessor GetAccessorFromLibRef(LibRef const&, UnspecifiedAccessor) override
    {
        return UnspecifiedAccessor();
    }
    std::uint64_t GetCurrentVersion() override { return 0; }
    void Terminate() override {}
    void GetCppIncludePaths(std::set<std::string>&) override {}
    void GetCppIncludeFiles(ItemID const&, std::set<std::string>&) override {}
    void SetLowLevelDataSource(fyn4::IDataSource*) override {}
    UnspecifiedAccessor GetModelFromIndex(std::uint64_t, std::string*) override { return UnspecifiedAccessor(); }
    StrongRef<IData> GetItemModel(ItemID const&, std::uint64_t*, std::string*) override { return {}; }
    StrongRef<IData> GetItemModelAt(std::uint64_t, std::string*) override { return {}; }
    std::uint64_t GetItemIndex(ItemID const&) override { return ModelHandle::kNoItemIndex; }
    ItemID BuildItemIDFromValue(char const*, char const*, bool* found) override
    {
        // The out flag is optional; when given, it is cleared so that the invalid id is not taken
        // for a match.
        if (found != nullptr) {
            *found = false;
        }
        return ItemID();
    }
    fyn4::IDataSource* GetLowLevelDataSource() override { return nullptr; }
    fyn4::ICppService* GetCppService() override { return nullptr; }
    INamedObject* FindNamedObject(char const*) override { return nullptr; }
    void RegisterNamedObject(INamedObject*) override {}
    INotificationDispatch* GetNotificationDispatch() override { return nullptr; }
    ItemID BuildTypeItemID(char const*) override { return ItemID(); }
    void ConvertSimpleValue(CSimpleValue&) override {}
    ItemID DeriveTypeItemID(ItemID const&, std::uint64_t) override { return ItemID(); }
    ItemID ResolveTypeItemID(ItemID const&) override { return ItemID(); }
    ItemID SpecializeTypeItemID(ItemID const&, ArgumentList const&) override { return ItemID(); }
    ItemID BuildSpecializedTypeItemID(std::string const&, ArgumentList const&) override { return ItemID(); }
    void PersistContent() override {}
    std::vector<IContentInfo*> const& GetContent() override { return content; }

    IItemLibraryInternal* InternalFace() { return this; }
    ILowLevelItemLibrary* LowLevelFace() { return this; }

    // When false, the library ids fall through to BaseData, which lets a test play a library
    // without these faces.
    bool answerFaces = true;
    int interfaceRequests = 0;
    // Optional callback that works out the name for GetItemName.
    std::function<std::string(ItemID const&, bool, char const*)> itemName;
    fyn4::IDataModelMgr* manager = nullptr;
    fyn4::FYNHandle<fyn4::ITypeAsset> type;
    fyn4::FYNHandle<fyn4::IValueAsset> asset;
    fyn4::IValue* value = nullptr;
    CSimpleValue metaData;
    bool hasMetaData = false;

    std::vector<NameRequest> nameRequests;
    std::vector<std::uint64_t> released;
    std::vector<ItemID> asked;
    std::vector<std::string> keys;
    std::vector<IContentInfo*> content;
};

// A model in the manner of the descriptors: tied to its item by copying the
// library's handle into the embedded one.
class TestModel : public BaseModel {
public:
    ~TestModel() override
    {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }
    // Gives tests a public way to the handle copy that ties the model to its item; call it before
    // using anything that needs the library.
    void Init(ModelHandle const& handle) { SetModelHandle(handle); }
    ModelMainHandle& Handle() { return m_handle; }
    IItemInternal* ItemFace() { return &m_handle; }
    INotifyHandler* Handler() { return this; }

    // Optional flag set by the destructor. It belongs to the test and must outlive the model.
    bool* destroyed = nullptr;
};

// A library bound to its own client context, as the item library hands it to
// the factories: handles made here are on that context.
struct LibraryBinding {
    explicit LibraryBinding(bool answerFaces = true) : library(MakeDataObject<FakeLibrary>())
    {
        // Set before the binding, so any face requested while the accessor is being bound already
        // meets the chosen setting.
        library->answerFaces = answerFaces;
        CreateClientContextForIData(library, accessor);
    }
    ModelHandle Handle(std::uint64_t index, ItemID const& item) const { return ModelHandle(accessor, index, item); }

    // Declared before accessor, so the accessor lets go of its context first and this reference is
    // dropped last.
    StrongRef<FakeLibrary> library;
    ItemLibraryInternalAccessor accessor;
};

// Models transient items as the item library does: a fresh model from the
// item type's registered factory, on a fresh client context, every time.
class TransientLibrary : public FakeLibrary {
public:
    UnspecifiedAccessor GetModel(ItemID const& item, std::string* error) override
    {
        // Logged before any check, so invalid and refused items count as requests too.
        requests.push_back(item);
        UnspecifiedAccessor result;
        // Must come first: the factory lookup below goes through item.GetImpl(). This is also the
        // one failure that GetModel itself describes in error; refusal, a missing factory or a
        // missing own return an unbound accessor and leave error alone.
        if (!item.IsValid()) {
            if (error != nullptr) {
                *error = "Invalid ItemID";
            }
            return result;
        }
        if (refuseModels) {
            return result;
        }
        auto* const dictionary = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
        // The item's own type name selects the factory, so the type must have been registered with
        // the dictionary service beforehand.
        DataModelObjectFactory* const factory =
            dictionary != nullptr ? dictionary->GetDataModelFactory(item.GetImpl()->GetItemType()) : nullptr;
        if (factory == nullptr || own == nullptr) {
            return result;
        }
        // Create takes a string by reference, so a caller that passed no error pointer gets this
        // throwaway one.
        std::string discarded;
        StrongRef<IData> const model =
            factory->Create(ModelHandle(*own, ModelHandle::kNoItemIndex, item), error != nullptr ? *error : discarded);
        // The new context keeps the model alive once the local reference ends. If Create gave
        // nothing, result stays unbound.
        if (model) {
            CreateClientContextForIData(model, result);
        }
        return result;
    }

    // Takes the value from the pointer inside the item, not from the value field. An item of
    // another identifier kind, or a pointer to something that is no IValue, gives null.
    fyn4::IValue* ResolveFYNValue(ItemID const& item) override
    {
        asked.push_back(item);
        VolatilePointerItemIDImpl* const impl = VolatilePointerItemIDImpl::GetSafeImpl(item.GetImpl().get());
        return impl != nullptr ? fyn4::QueryInterfaceRaw<fyn4::IValue>(impl->GetPointer()) : nullptr;
    }

    // Goes from the item's pointer to its database object and from there to the object's handle,
    // cast to a type asset. An item of another kind or an object without IDbObject gives an empty
    // handle.
    fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) override
    {
        asked.push_back(item);
        VolatilePointerItemIDImpl* const impl = VolatilePointerItemIDImpl::GetSafeImpl(item.GetImpl().get());
        fyn4::IDbObject* const object =
            impl != nullptr ? fyn4::QueryInterfaceRaw<fyn4::IDbObject>(impl->GetPointer()) : nullptr;
        return object != nullptr ? fyn4::HandleCast<fyn4::ITypeAsset>(object->GetHandle())
                                 : fyn4::FYNHandle<fyn4::ITypeAsset>();
    }

    // Borrowed from TransientBinding. Handles for new models are made on this accessor's context,
    // and while it is null GetModel returns nothing.
    ItemLibraryInternalAccessor const* own = nullptr;
    // Makes GetModel fail for valid items without setting an error.
    bool refuseModels = false;
    std::vector<ItemID> requests;
};

struct TransientBinding {
    TransientBinding() : library(MakeDataObject<TransientLibrary>())
    {
        CreateClientContextForIData(library, accessor);
        library->own = &accessor;
    }
    // Another reference may keep the library alive after this binding, so the pointer to the
    // accessor, which dies with the binding, is cleared first.
    ~TransientBinding() { library->own = nullptr; }

    StrongRef<TransientLibrary> library;
    ItemLibraryInternalAccessor accessor;
};

}  // namespace modeltest
