// "Set Item Metadata": the record it logs, its lazy building on replay, and
// records cut short.
#include "ChangeFixture.h"

#include <kesta/datamodel/Internal/CSetItemMetadata.h>

namespace {

using namespace changes;

// Commands are built against the master but their records are replayed by hand: Written turns a
// command into bytes, ReadBack makes a new command from them for a chosen library, and DoAction
// and UndoAction are then called on it directly.
class SetItemMetadataTest : public ChangeFixture {
protected:
    void SetUp() override
    {
        ChangeFixture::SetUp();
        internal.AttachTo(master);
    }

    ItemLibraryInternalAccessor internal;
};

TEST_F(SetItemMetadataTest, LogsItsRecordAndRebuildsItOnTheSlave)
{
    IntrusiveRef<CSetItemMetadata> const command =
        MakeIntrusive<CSetItemMetadata>(internal, assets[1].c_str(), "colour", CSimpleValue("red green"));
    EXPECT_EQ(1u, command->GetCommands().size());  // built at once
    CSetItemMetadataTransactionInfo const& info = *command->GetTransactionInfo();
    EXPECT_EQ(assets[1], info.m_itemObjectId);
    EXPECT_EQ("red green",
              std::string(CreateSimpleValueFromStringBuffer(info.m_value, db.mgr()).GetStringValueWithDefault("?")));

    using namespace txntest;
    Bytes const bytes = Written(command.get());
    // Four strings in a fixed order: command name, item, key, value. The value is compared in its
    // stored text form, which the check above decodes to "red green".
    EXPECT_EQ(Cat({Str("Set Item Metadata"), Str(assets[1]), Str("colour"), Str(info.m_value)}), bytes);

    SlaveItemLibraryAccessor& slave = AddSlave();
    IntrusiveRef<CSetItemMetadata> const replayed = ReadBack<CSetItemMetadata>(bytes, slave);
    ASSERT_TRUE(replayed);
    EXPECT_TRUE(replayed->GetCommands().empty());  // built at its first run
    ASSERT_TRUE(replayed->DoAction());
    EXPECT_EQ(1u, replayed->GetCommands().size());
    EXPECT_EQ("red green", std::string(Internal::GetItemMetaData(ManagerOf(slave), assets[1].c_str(), "colour")
                                           .GetStringValueWithDefault("-")));
    // The first command was built on the master but never run, so a value here could only come
    // from a replay that wrote to the wrong library.
    EXPECT_FALSE(Internal::HasItemMetaData(db.mgr(), assets[1].c_str(), "colour"));  // the master's is untouched
    ASSERT_TRUE(replayed->UndoAction());
    EXPECT_FALSE(Internal::HasItemMetaData(ManagerOf(slave), assets[1].c_str(), "colour"));
    ASSERT_TRUE(replayed->DoAction());
    EXPECT_EQ(1u, replayed->GetCommands().size());  // never rebuilt
}

TEST_F(SetItemMetadataTest, EmptyTextsAreWrittenEmpty)
{
    IntrusiveRef<CSetItemMetadata> const command =
        MakeIntrusive<CSetItemMetadata>(internal, assets[0].c_str(), "", CSimpleValue());
    using namespace txntest;
    // Empty key and value still take up their fields, so the record keeps all four strings.
    EXPECT_EQ(Cat({Str("Set Item Metadata"), Str(assets[0]), Str(""), Str("")}), Written(command.get()));
    EXPECT_FALSE(command->DoAction());  // no value: nothing to set
}

TEST_F(SetItemMetadataTest, ARecordCutShortRunsAsNothing)
{
    // An earlier value, so that a partial set or a stray undo would show as a changed tag.
    ASSERT_TRUE(Tag(0, "old"));
    IntrusiveRef<CSetItemMetadata> const command =
        MakeIntrusive<CSetItemMetadata>(internal, assets[0].c_str(), kTagsKey, CSimpleValue("new"));
    txntest::Bytes const bytes = Written(command.get());
    // The name's 17 characters and 4 bytes more: the shortest prefix, 21 bytes, holds the name and
    // none of the fields after it.
    std::size_t const name = 4 + 17;
    // Stops one byte short of the full record, which would be a valid change.
    for (std::size_t size = name; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        IntrusiveRef<CSetItemMetadata> const replayed = ReadBack<CSetItemMetadata>(txntest::Prefix(bytes, size), master);
        ASSERT_TRUE(replayed);
        EXPECT_FALSE(replayed->DoAction());
        // Undo after a failed run must fail too, leaving "old" in place.
        EXPECT_FALSE(replayed->UndoAction());
        EXPECT_EQ("old", Tags(master, 0));
    }
}

}  // namespace
