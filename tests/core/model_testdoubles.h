// Test doubles for item models and data-object factories: an item library
// that answers the faces models and factories call and records what it is
// asked, a model, and a library client context to bind handles to.
#pragma once

#include "core/BaseData.h"
#include "core/BaseModel.h"
#include "core/faces/IItemLibraryInternal.h"
#include "core/faces/ILowLevelItemLibrary.h"

#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace modeltest {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

class FakeLibrary : public BaseData, public IItemLibraryInternal, public ILowLevelItemLibrary {
public:
    struct NameRequest {
        ItemID item;
        bool name;
        bool hasText;
        std::string text;
    };

    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override
    {
        ++interfaceRequests;
        if (!answerFaces) {
            return BaseData::GetInterface(id, context);
        }
        switch (id) {
        case kItemLibraryInterfaceID:
        case kItemLibraryInternalInterfaceID:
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
        return itemName ? itemName(item, name, text) : std::string();
    }
    void ReleaseItemModel(std::uint64_t index) override { released.push_back(index); }
    fyn4::IDataModelMgr* GetDataModelMgr() override { return manager; }
    fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) override
    {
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
        keys.push_back(key != nullptr ? key : "");
        return metaData;
    }
    bool HasItemMetaData(ItemID const& item, char const* key) override
    {
        asked.push_back(item);
        keys.push_back(key != nullptr ? key : "");
        return hasMetaData;
    }

    IItemLibraryInternal* InternalFace() { return this; }
    ILowLevelItemLibrary* LowLevelFace() { return this; }

    bool answerFaces = true;
    int interfaceRequests = 0;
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
    void Init(ModelHandle const& handle) { SetModelHandle(handle); }
    ModelMainHandle& Handle() { return m_handle; }
    IItemInternal* ItemFace() { return &m_handle; }
    INotifyHandler* Handler() { return this; }

    bool* destroyed = nullptr;
};

// A library bound to its own client context, as the item library hands it to
// the factories: handles made here are on that context.
struct LibraryBinding {
    explicit LibraryBinding(bool answerFaces = true) : library(MakeDataObject<FakeLibrary>())
    {
        library->answerFaces = answerFaces;
        CreateClientContextForIData(library, accessor);
    }
    ModelHandle Handle(std::uint64_t index, ItemID const& item) const { return ModelHandle(accessor, index, item); }

    StrongRef<FakeLibrary> library;
    ItemLibraryInternalAccessor accessor;
};

}  // namespace modeltest
