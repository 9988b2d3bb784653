// Library references: a reference to an item, or to a place inside it, that
// outlives the accessors and contexts it was taken through. It is a list of
// intrusively counted blocks (the item by its identifier, then the steps
// into it), written to text and read back in a versioned form.
//
// Blocks are counted without atomics and belong to one thread at a time,
// together with the references that hold them. A new block holds one count,
// its creator's, which it hands over to the reference that receives it.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/ItemID.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {

namespace Internal {
class ItemLibrary;
struct ILibRefSupport;
}  // namespace Internal

// One step of a reference. A block's kind is the address of its class's
// kBlockType text; kinds are compared as pointers.
struct ILibItemRefBlock {
protected:
    // Blocks go through Release only.
    virtual ~ILibItemRefBlock();

public:
    virtual char const* GetBlockType() const = 0;
    // Negative, zero or positive.
    virtual int Compare(ILibItemRefBlock const& other) const = 0;
    virtual std::int32_t AddRef() = 0;
    // Deletes the block when the count reaches zero.
    virtual std::int32_t Release() = 0;
    virtual bool Serialize(std::ostream& out) const = 0;
    virtual bool UnSerialize(std::istream& in) = 0;
};

// The count and the implementation data of every block of the system. The
// data takes part in comparison and is not written to the text form.
class LibItemRefBlockBase : public ILibItemRefBlock {
public:
    using ImplData = std::map<std::string, std::string>;

    // Another kind of block: -1. Otherwise the implementation data decides:
    // fewer entries first, then entry by entry in key order, key then value.
    int Compare(ILibItemRefBlock const& other) const override;
    std::int32_t AddRef() override;
    std::int32_t Release() override;

    // The empty text when the key is absent.
    std::string GetImplData(std::string const& key) const;
    ImplData& GetImplData() { return m_implData; }
    ImplData const& GetImplData() const { return m_implData; }

protected:
    LibItemRefBlockBase();
    // A copy starts with one count, its creator's; assignment keeps the
    // target's count.
    LibItemRefBlockBase(LibItemRefBlockBase const& other);
    LibItemRefBlockBase& operator=(LibItemRefBlockBase const& other);
    ~LibItemRefBlockBase() override;

private:
    std::int32_t m_refCount;
    ImplData m_implData;
};

// The item itself, by its identifier (tag "IIDLIRBK"). Its text is the byte
// length of the identifier's text form, then that text.
class ItemIDLibItemRefBlock : public LibItemRefBlockBase {
public:
    static char const* const kBlockType;

    // Keeps a clone of the identifier; copies of the block share that clone.
    explicit ItemIDLibItemRefBlock(ItemID const& item);
    ItemIDLibItemRefBlock(ItemIDLibItemRefBlock const& other);
    ItemIDLibItemRefBlock& operator=(ItemIDLibItemRefBlock const& other);

    ItemID const& GetItemID() const { return m_itemID; }

    char const* GetBlockType() const override;
    // Against another identifier block: by identifier, then as the base.
    int Compare(ILibItemRefBlock const& other) const override;
    bool Serialize(std::ostream& out) const override;
    // False when the stream cannot supply the length or the bytes; a
    // malformed identifier text reads as the empty identifier.
    bool UnSerialize(std::istream& in) override;

protected:
    ~ItemIDLibItemRefBlock() override;

private:
    ItemID m_itemID;
};

// An entry of a container, by container type and key (tag "CNTLIRBK"). Its
// text is the type, a blank and the key in decimal.
class ContainerLibItemRefBlock : public LibItemRefBlockBase {
public:
    static char const* const kBlockType;

    // A null type is the empty text.
    ContainerLibItemRefBlock(char const* containerType, std::int64_t itemKey);
    ContainerLibItemRefBlock(ContainerLibItemRefBlock const& other);
    ContainerLibItemRefBlock& operator=(ContainerLibItemRefBlock const& other);

    std::string const& GetContainerType() const { return m_containerType; }
    std::int64_t GetItemKey() const { return m_itemKey; }

    char const* GetBlockType() const override;
    // Against another container block: by type (as bytes), then key, then
    // as the base.
    int Compare(ILibItemRefBlock const& other) const override;
    // False for a type that could not be read back: empty, or holding white
    // space.
    bool Serialize(std::ostream& out) const override;
    bool UnSerialize(std::istream& in) override;

protected:
    ~ContainerLibItemRefBlock() override;

private:
    std::string m_containerType;
    std::int64_t m_itemKey;
};

class LibRef {
public:
    static int const g_serializationVersion;

    using Blocks = std::vector<ILibItemRefBlock*>;

    LibRef();
    // Shares the item, the context and the blocks (one more count each); the
    // read position starts at 0.
    LibRef(LibRef const& other);
    LibRef& operator=(LibRef const& other);
    ~LibRef();

    ItemID GetItem() const { return m_item; }
    Blocks const& GetBlocks() const { return m_blocks; }

    // With two valid items, by item alone; otherwise by block count, then
    // block 0, then the blocks from the last down to block 1.
    int Compare(LibRef const& other) const;
    bool operator==(LibRef const& other) const { return Compare(other) == 0; }
    bool operator!=(LibRef const& other) const { return Compare(other) != 0; }
    bool operator<(LibRef const& other) const { return Compare(other) < 0; }

    // This reference with the other's blocks appended, unless the other
    // starts with an item block: then this reference alone.
    LibRef operator+(LibRef const& other) const;

    // Text form: the version, the block count, then each block's tag and
    // text, all separated by single blanks. False on the first failure of
    // the stream or of a block.
    bool Serialize(std::ostream& out) const;
    // Empties the reference, then reads. Stops at the first failure (false),
    // keeping the blocks read until then. An unknown tag makes no block: the
    // next word is the next entry's tag. Nothing is allocated from a count or
    // a length read from the text.
    bool UnSerialize(std::istream& in);

protected:
    // For the library, the identifier code and the data objects that extend
    // references (Internal::ILibRefSupport).
    Internal::ContextID& GetContextID() { return m_contextID; }
    // Releases every block in order.
    void ClearBlocks();
    // Empties the item, the context and the blocks.
    void Reset();
    void SetItem(ItemID const& item) { m_item = item; }
    // Takes over the caller's count on the block (released when it cannot
    // be stored).
    void AppendBlock(ILibItemRefBlock* block);
    // The index of the next block a reader consumes.
    std::uint64_t GetReadPosition() const { return m_readPosition; }
    void SetReadPosition(std::uint64_t position) { m_readPosition = position; }

private:
    void AddRefBlocks(Blocks const& blocks);

    ItemID m_item;
    Internal::ContextID m_contextID;
    Blocks m_blocks;
    std::uint64_t m_readPosition;

    friend class ItemID;
    friend class Internal::ItemLibrary;
    friend struct Internal::ILibRefSupport;
};

}  // namespace datamodel
}  // namespace kesta
