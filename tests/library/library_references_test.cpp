// Library references taken from accessors and resolved back: over a master
// library with the asset item type, and over a context tree whose model
// extends references below itself (ILibRefSupport).
#include "core/BaseModel.h"
#include "core/faces/IItemLibrary.h"
#include "library/ItemLibrary.h"
#include "LibRefTestSupport.h"
#include "MasterLibraryFixture.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/ILibRefSupport.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/SimpleItemID.h>


#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

char const kSupportType[] = "Test_reference_support";

// A plain data object between the model and an accessor.
class Plain : public BaseData {};

// A model that writes one block per position of the path it is given (the
// data object's key) and resolves a reference to the position registered
// under its last block's key. blocksToWrite, when set, caps what it writes.
class SupportModel : public BaseModel, public ILibRefSupport {
public:
    void Init(ModelHandle const& handle) { SetModelHandle(handle); }

    void FillLibRef(LibRef& ref, Path& path) override
    {
        lastPathSize = path.size();
        std::size_t written = 0;
        for (ContextID const& position : path) {
            if (blocksToWrite >= 0 && written == static_cast<std::size_t>(blocksToWrite)) {
                break;
            }
            if (deletedBlocks != nullptr) {
                AppendBlock(ref, new testsupport::CountedBlock("counted", 0, deletedBlocks));
            } else {
                AppendBlock(ref, new ContainerLibItemRefBlock("step", KeyOf(position)));
            }
            ++written;
        }
    }
    void ResolveLibRef(LibRef& ref) override
    {
        ++resolved;
        readFrom = ReadPositionOf(ref);
        auto const* last = dynamic_cast<ContainerLibItemRefBlock const*>(ref.GetBlocks().back());
        auto const found = last != nullptr ? positions.find(last->GetItemKey()) : positions.end();
        ContextIDOf(ref) = found != positions.end() ? found->second : ContextID();
    }

    std::int64_t KeyOf(ContextID const& position)
    {
        StrongRef<IData> const data = position.m_context->GetData();
        auto const found = keys.find(data.get());
        return found != keys.end() ? found->second : -1;
    }

    std::map<IData*, std::int64_t> keys;
    std::map<std::int64_t, ContextID> positions;
    std::size_t lastPathSize = 0;
    int blocksToWrite = -1;
    int* deletedBlocks = nullptr;  // set: writes blocks that count their deletion
    int resolved = 0;
    std::uint64_t readFrom = 0;
};

struct SupportFactory : BaseAssetDataModelObjectFactory {
    StrongRef<IData> Create(ModelHandle const& handle, std::string&) override
    {
        StrongRef<SupportModel> const model = MakeDataObject<SupportModel>();
        model->Init(handle);
        return model;
    }
    bool AcceptsValue(fyn4::IValue*) override { return false; }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return false; }
};


using RefAccess = testsupport::OpenLibRef;
using testsupport::DescribeBlocks;

IContext* ContextOf(BaseAccessor const& accessor)
{
    return GetAccessorContext(accessor).get();
}

UnspecifiedAccessor On(StrongRef<IContext> const& context)
{
    UnspecifiedAccessor accessor;
    accessor.InitializeFromContext(ContextID(context, kNoIndex));
    return accessor;
}

class LibraryReferencesTest : public testsupport::MasterLibraryFixture {
protected:
    void SetUp() override
    {
        MasterLibraryFixture::SetUp();
        types->RegisterType(kSupportType, nullptr, new SupportFactory(), new ItemIDImpl::ImplFactory());
    }

    ItemLibrary& Library() { return *dynamic_cast<ItemLibrary*>(GetAccessorContext(master)->GetData().get()); }

    ItemID CountItem() const { return ValueItem("count"); }
};

TEST_F(LibraryReferencesTest, ModelReferenceGoesThroughTextAndComesBackFromTheCache)
{
    UnspecifiedAccessor const model = master.GetModel(CountItem());
    ASSERT_TRUE(model.IsValid());

    LibRef const ref = master.GetLibRefFromAccessor(model, UnspecifiedAccessor(), false);
    EXPECT_EQ("I(" + CountItem().Serialize() + ")", DescribeBlocks(ref));
    EXPECT_TRUE(ref.GetItem().IsEmpty());
    EXPECT_FALSE(RefAccess(ref).GetContextID().HasContext());

    std::ostringstream out;
    ASSERT_TRUE(ref.Serialize(out));
    std::string const itemText = CountItem().Serialize();
    EXPECT_EQ("2 1 IIDLIRBK " + std::to_string(itemText.size()) + itemText, out.str());
    std::istringstream in(out.str());
    LibRef read;
    ASSERT_TRUE(read.UnSerialize(in));

    UnspecifiedAccessor const first = master.GetAccessorFromLibRef(read, UnspecifiedAccessor());
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(kNoIndex, first.GetIndex());
    DataAccessor value;
    value.AttachTo(first);
    ASSERT_TRUE(value.IsValid());
    EXPECT_EQ(42, value.GetValue().GetInt32Value());
    EXPECT_TRUE(first.Equals_NoContext(model));  // the same model
    EXPECT_EQ(1u, Library().GetReferenceCacheSize());

    UnspecifiedAccessor const second = master.GetAccessorFromLibRef(ref, UnspecifiedAccessor());
    EXPECT_EQ(ContextOf(first), ContextOf(second));
    EXPECT_EQ(1u, Library().GetReferenceCacheSize());
}

TEST_F(LibraryReferencesTest, UnusableInputsGiveEmptyResults)
{
    UnspecifiedAccessor const model = master.GetModel(CountItem());
    UnspecifiedAccessor library;
    library.AttachTo(master);
    ASSERT_TRUE(library.IsValid());

    EXPECT_EQ("", DescribeBlocks(master.GetLibRefFromAccessor(UnspecifiedAccessor(), UnspecifiedAccessor(), false)));
    // The library is not an item model.
    EXPECT_EQ("", DescribeBlocks(master.GetLibRefFromAccessor(library, UnspecifiedAccessor(), false)));
    // from is the top itself: nothing below it.
    EXPECT_EQ("", DescribeBlocks(master.GetLibRefFromAccessor(model, model, false)));

    auto resolve = [&](std::function<void(RefAccess&)> const& fill, UnspecifiedAccessor const& parent) {
        RefAccess ref;
        fill(ref);
        return master.GetAccessorFromLibRef(ref, parent);
    };
    auto item = [](ItemID const& id) { return [id](RefAccess& ref) { ref.Add(new ItemIDLibItemRefBlock(id)); }; };
    auto row = [](RefAccess& ref) { ref.Add(new ContainerLibItemRefBlock("rows", 1)); };

    EXPECT_FALSE(resolve([](RefAccess&) {}, UnspecifiedAccessor()).IsValidContext());
    EXPECT_FALSE(resolve([](RefAccess&) {}, model).IsValidContext());
    EXPECT_FALSE(resolve(row, UnspecifiedAccessor()).IsValidContext());
    EXPECT_FALSE(resolve(item(ItemID()), UnspecifiedAccessor()).IsValidContext());
    EXPECT_FALSE(resolve(item(ItemID(ItemIDImpl::ImplFactory().CreateImpl())), UnspecifiedAccessor()).IsValidContext());
    // An item whose type makes no model: empty, and nothing is cached.
    ItemID const noModel = CSimpleItemID("T1", LibType::gType, nullptr);
    ASSERT_TRUE(noModel.IsValid());
    EXPECT_FALSE(resolve(item(noModel), UnspecifiedAccessor()).IsValidContext());
    EXPECT_FALSE(Library().IsInReferenceCache(noModel));
    EXPECT_EQ(0u, Library().GetReferenceCacheSize());

    // A bound parent starts the walk; the item block is passed over.
    UnspecifiedAccessor const fromParent = resolve(row, library);
    EXPECT_EQ(ContextOf(library), ContextOf(fromParent));
    EXPECT_TRUE(fromParent.IsValid());
    UnspecifiedAccessor const itemIgnored = resolve(item(CountItem()), library);
    EXPECT_EQ(ContextOf(library), ContextOf(itemIgnored));
    EXPECT_EQ(0u, Library().GetReferenceCacheSize());
}

TEST_F(LibraryReferencesTest, TerminationEmptiesTheCacheSoTheLibraryCanGo)
{
    SoftRef<IData> library;
    {
        MasterItemLibraryAccessor local = InitializeMasterLibrary(db.mgr(), db.source());
        library = GetAccessorContext(local)->GetData();
        ItemLibraryAccessor const& asLibrary = local;
        // The library's own item resolves to the library on a new context
        // that the cache keeps: a cycle until termination.
        RefAccess own;
        own.Add(new ItemIDLibItemRefBlock(asLibrary.GetLibraryItem()));
        EXPECT_TRUE(asLibrary.GetAccessorFromLibRef(own, UnspecifiedAccessor()).IsValid());
        LibRef const count = asLibrary.GetLibRefFromAccessor(asLibrary.GetModel(CountItem()), UnspecifiedAccessor(), false);
        EXPECT_TRUE(asLibrary.GetAccessorFromLibRef(count, UnspecifiedAccessor()).IsValid());
        auto* const items = dynamic_cast<ItemLibrary*>(library.Lock().get());
        EXPECT_EQ(2u, items->GetReferenceCacheSize());

        local.GetTypedInterface<IItemLibrary>()->Terminate();
        EXPECT_EQ(0u, items->GetReferenceCacheSize());
    }
    EXPECT_TRUE(library.IsExpired());
}

// A model of the support type with a tree of contexts below it:
// model <- c1 (plain) <- c2 (plain) <- c3 (plain), each with a key.
struct SupportTree {
    explicit SupportTree(MasterItemLibraryAccessor const& master)
        : item(CSimpleItemID("S1", kSupportType, nullptr)), modelAccessor(master.GetModel(item))
    {
        model = dynamic_cast<SupportModel*>(GetAccessorContext(modelAccessor)->GetData().get());
        StrongRef<IContext> parent = GetAccessorContext(modelAccessor);
        for (std::int64_t key = 1; key <= 3; ++key) {
            StrongRef<IData> const data = MakeDataObject<Plain>();
            StrongRef<IContext> const child = parent->GetOrCreateChildContext(data, kNoIndex, 0);
            model->keys[data.get()] = key;
            model->positions[key] = ContextID(child, kNoIndex);
            data_[key] = data;
            contexts[key] = child;
            parent = child;
        }
        model->keys[model] = 0;
    }
    ~SupportTree() { model->positions.clear(); }

    UnspecifiedAccessor At(std::int64_t key) const { return On(contexts.at(key)); }

    ItemID item;
    UnspecifiedAccessor modelAccessor;
    SupportModel* model = nullptr;
    std::map<std::int64_t, StrongRef<IData>> data_;
    std::map<std::int64_t, StrongRef<IContext>> contexts;
};

TEST_F(LibraryReferencesTest, SupportingModelExtendsAndResolvesReferences)
{
    SupportTree tree(master);
    ASSERT_NE(nullptr, tree.model);
    std::string const head = "I(" + tree.item.Serialize() + ")";

    // Without a top: the outermost model's item, then its blocks for the
    // positions below it down to from.
    LibRef const ref = master.GetLibRefFromAccessor(tree.At(3), UnspecifiedAccessor(), false);
    EXPECT_EQ(head + "C(step:1)C(step:2)C(step:3)", DescribeBlocks(ref));

    UnspecifiedAccessor const resolved = master.GetAccessorFromLibRef(ref, UnspecifiedAccessor());
    EXPECT_EQ(tree.contexts[3].get(), ContextOf(resolved));
    EXPECT_TRUE(resolved.IsValid());
    EXPECT_EQ(1u, tree.model->readFrom);  // past the item block

    // A reference of the item block alone is not handed to the model.
    LibRef const itemOnly = master.GetLibRefFromAccessor(tree.modelAccessor, UnspecifiedAccessor(), false);
    EXPECT_EQ(head, DescribeBlocks(itemOnly));
    int const resolvedBefore = tree.model->resolved;
    EXPECT_TRUE(master.GetAccessorFromLibRef(itemOnly, UnspecifiedAccessor()).IsValid());
    EXPECT_EQ(resolvedBefore, tree.model->resolved);

    struct Case {
        char const* name;
        std::int64_t from;
        std::int64_t top;  // 0: the model
        bool withItem;
        std::string blocks;
    };
    std::vector<Case> const cases = {
        {"model top with item", 3, 0, true, head + "C(step:1)C(step:2)C(step:3)"},
        // The climb to the model costs one front block per level above top.
        {"model top without item", 3, 0, false, "C(step:1)C(step:2)C(step:3)"},
        {"plain top", 3, 1, false, "C(step:2)C(step:3)"},
        // withItem on a top that is no model climbs from the top itself.
        {"plain top with item", 3, 1, true, "C(step:1)C(step:2)C(step:3)"},
        {"from the top's child", 2, 1, false, "C(step:2)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        UnspecifiedAccessor const top = c.top == 0 ? tree.modelAccessor : tree.At(c.top);
        EXPECT_EQ(c.blocks, DescribeBlocks(master.GetLibRefFromAccessor(tree.At(c.from), top, c.withItem)));
    }
}

TEST_F(LibraryReferencesTest, DroppingMoreBlocksThanWrittenReleasesThemAll)
{
    SupportTree tree(master);
    ASSERT_NE(nullptr, tree.model);
    int deleted = 0;
    tree.model->deletedBlocks = &deleted;
    // Two levels climbed above the top (c1, then the model), one block written.
    tree.model->blocksToWrite = 1;
    LibRef const ref = master.GetLibRefFromAccessor(tree.At(3), tree.At(1), false);
    EXPECT_EQ(4u, tree.model->lastPathSize);  // model, c1, c2, c3
    EXPECT_TRUE(ref.GetBlocks().empty());
    EXPECT_EQ(1, deleted);
    EXPECT_FALSE(master.GetAccessorFromLibRef(ref, UnspecifiedAccessor()).IsValidContext());
}

}  // namespace
