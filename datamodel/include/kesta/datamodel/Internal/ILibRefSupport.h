// The interface by which data objects of other modules extend library
// references past an item's model: they write the blocks that lead from
// themselves to a position below them, and read such blocks back. The item
// library looks for it (by run-time cast) on the data objects of the
// contexts between an item's model and an accessor; nothing in this module
// implements it.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/LibRef.h>

#include <cstdint>
#include <list>

namespace kesta {
namespace datamodel {
namespace Internal {

struct ILibRefSupport {
    // Positions from the one nearest to the supporting object down to the
    // accessor's own.
    using Path = std::list<ContextID>;

protected:
    // Not called through this interface: data objects go through IData.
    virtual ~ILibRefSupport();

public:
    // Appends to ref the blocks that lead along path.
    virtual void FillLibRef(LibRef& ref, Path& path) = 0;
    // Reads ref's blocks from its read position on and moves ref's context
    // registration to the position they lead to.
    virtual void ResolveLibRef(LibRef& ref) = 0;

protected:
    // What implementations reach of a reference.
    static ContextID& ContextIDOf(LibRef& ref) { return ref.GetContextID(); }
    static std::uint64_t ReadPositionOf(LibRef const& ref) { return ref.GetReadPosition(); }
    static void SetReadPosition(LibRef& ref, std::uint64_t position) { ref.SetReadPosition(position); }
    // Takes over the caller's count on the block.
    static void AppendBlock(LibRef& ref, ILibItemRefBlock* block) { ref.AppendBlock(block); }
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
