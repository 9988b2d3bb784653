/*
 * Builds descriptors of packed byte layouts and reads values out of a buffer without going past
 * its end. The Make functions compose layouts bottom up, adding up the size of the fixed part and
 * noting whether a stored count can change it; a Database numbers the results from 1. A Value
 * points into the buffer's bytes without copying them, and finds its size, element count and
 * children by walking its descriptor with Extent. That walk hands on a Bytes window which becomes
 * empty at the end, so a computed size may exceed the buffer while reads stay within it.
 */
#include <buffers/buffers.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace buffers {

namespace {

constexpr std::size_t kMaxSize = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kCountSize = sizeof(std::uint32_t);

// Sizes saturate: a layout too large for memory is larger than any buffer,
// which is all a reader needs to know.
std::size_t AddSat(std::size_t a, std::size_t b)
{
    // The room left is compared first because a + b could wrap: with a one below the maximum and b
    // = 2, 2 > 1 gives the maximum, not 0.
    return b > kMaxSize - a ? kMaxSize : a + b;
}

std::size_t MulSat(std::size_t a, std::size_t b)
{
    // The zero test must come first, since a is the divisor after it.
    return a != 0 && b > kMaxSize / a ? kMaxSize : a * b;
}

// The bytes from a place on; none when the place is at or past the end.
struct Bytes {
    unsigned char const* data;
    std::size_t size;

    Bytes From(std::size_t offset) const
    {
        // An offset equal to the size gives the null window too, so size - offset is at least 1
        // wherever it is taken.
        return offset < size ? Bytes{data + offset, size - offset} : Bytes{nullptr, 0};
    }
    Bytes Prefix(std::size_t length) const { return Bytes{data, std::min(length, size)}; }
};

bool ReadCount(Bytes bytes, std::uint32_t& count)
{
    if (bytes.size < kCountSize) {
        return false;
    }
    // Copied rather than read through a pointer: in a packed layout the count may stand at an
    // unaligned address.
    std::memcpy(&count, bytes.data, kCountSize);
    return true;
}

std::size_t Extent(Descriptor const& layout, Bytes bytes);

// The size of count elements laid one after another from the bytes. Those
// past the end count at their fixed part: no stored count is left to read.
// A variable-size element takes at least a count's 4 bytes, so the walk ends
// within the buffer's size / 4 steps however large the count.
std::size_t ElementsExtent(Descriptor const& element, std::uint64_t count, Bytes bytes)
{
    if (element.IsFixedSize()) {
        // No bytes are looked at here, so the result can be larger than the window.
        return MulSat(static_cast<std::size_t>(count), element.GetByteSize());
    }
    std::size_t offset = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (offset >= bytes.size) {
            // For 5 lists over 8 zero bytes, two steps of 4 reach the end and the other three add
            // 3 * 4, giving 20.
            return AddSat(offset, MulSat(static_cast<std::size_t>(count - i), element.GetByteSize()));
        }
        offset = AddSat(offset, Extent(element, bytes.From(offset)));
    }
    return offset;
}

// The size that the layout gives a value starting at the bytes, which may
// be more than the bytes hold.
std::size_t Extent(Descriptor const& layout, Bytes bytes)
{
    // The empty-window test also ends the recursion. Without it, a layout that holds the same
    // sub-layout twice at many levels would be walked once for every path through it.
    if (layout.IsFixedSize() || bytes.size == 0) {
        return layout.GetByteSize();
    }
    switch (layout.GetKind()) {
    case Descriptor::kComplex: {
        std::size_t offset = 0;
        for (std::uint32_t i = 0; i < layout.GetFieldCount(); ++i) {
            // The place of a field is summed from the real sizes before it; Field's stored offset
            // counts a variable field at its fixed part and is wrong once that field has elements.
            offset = AddSat(offset, Extent(*layout.GetField(i)->GetDescriptor(), bytes.From(offset)));
        }
        return offset;
    }
    case Descriptor::kStaticArray:
        return ElementsExtent(*layout.GetField(0)->GetDescriptor(), layout.GetArrayCount(), bytes);
    case Descriptor::kDynamicArray: {
        std::uint32_t count = 0;
        if (!ReadCount(bytes, count)) {
            return kCountSize;
        }
        // A count of 2 with 2-byte elements gives 4 + 2 * 2 = 8.
        return AddSat(kCountSize, ElementsExtent(*layout.GetField(0)->GetDescriptor(), count, bytes.From(kCountSize)));
    }
    case Descriptor::kBase:
        break;
    }
    return layout.GetByteSize();
}

}  // namespace

// Field ----------------------------------------------------------------------

Field::Field(char const* name, Lumenkast::Ptr<Descriptor> const& descriptor, std::size_t offset)
    : m_name(name != nullptr ? name : ""), m_hasName(name != nullptr), m_descriptor(descriptor), m_offset(offset)
{
}

std::uint64_t Field::GetTypeID() const
{
    return m_descriptor ? m_descriptor->GetTypeID() : 0;
}

// Descriptor -----------------------------------------------------------------

Descriptor::Descriptor(Kind kind, std::uint64_t typeId, std::string const& name)
    : m_kind(kind), m_typeId(typeId), m_name(name)
{
}

Descriptor::~Descriptor() = default;

Lumenkast::Ptr<Descriptor> Descriptor::MakeBase(std::uint64_t typeId, std::string const& name, std::size_t size)
{
    Lumenkast::Ptr<Descriptor> const made(new Descriptor(kBase, typeId, name));
    made->m_byteSize = size;
    return made;
}

Lumenkast::Ptr<Descriptor> Descriptor::MakeComplex(std::uint64_t typeId, std::string const& name,
                                                   std::vector<FieldSpec> const& fields)
{
    // The parts are checked before anything is made, so a missing one gives a null holder, and the
    // loop further down can use the descriptors unchecked.
    for (FieldSpec const& field : fields) {
        if (!field.descriptor) {
            return {};
        }
    }
    Lumenkast::Ptr<Descriptor> const made(new Descriptor(kComplex, typeId, name));
    made->m_fields.reserve(fields.size());
    for (FieldSpec const& field : fields) {
        // The running size is this field's offset, so it is read before the field is added. Fields
        // of 2 and 4 bytes get offsets 0 and 2, and the size ends at 6.
        made->m_fields.emplace_back(field.name, field.descriptor, made->m_byteSize);
        made->m_byteSize = AddSat(made->m_byteSize, field.descriptor->GetByteSize());
        made->m_fixedSize = made->m_fixedSize && field.descriptor->IsFixedSize();
    }
    return made;
}

Lumenkast::Ptr<Descriptor> Descriptor::MakeStaticArray(std::uint64_t typeId, std::string const& name,
                                                       Lumenkast::Ptr<Descriptor> const& element, std::uint32_t count,
                                                       char const* elementName)
{
    if (!element) {
        return {};
    }
    Lumenkast::Ptr<Descriptor> const made(new Descriptor(kStaticArray, typeId, name));
    made->m_fields.emplace_back(elementName, element, 0);
    made->m_count = count;
    made->m_byteSize = MulSat(count, element->GetByteSize());
    // With no elements there is no count to read, so even a variable-size element leaves the
    // layout fixed, at 0 bytes.
    made->m_fixedSize = count == 0 || element->IsFixedSize();
    return made;
}

Lumenkast::Ptr<Descriptor> Descriptor::MakeDynamicArray(std::uint64_t typeId, std::string const& name,
                                                        Lumenkast::Ptr<Descriptor> const& element,
                                                        char const* elementName)
{
    if (!element) {
        return {};
    }
    Lumenkast::Ptr<Descriptor> const made(new Descriptor(kDynamicArray, typeId, name));
    made->m_fields.emplace_back(elementName, element, 0);
    // The size is that of the count alone. Clearing the fixed flag is what makes Extent read the
    // stored count, here and in each complex layout that holds this one.
    made->m_byteSize = kCountSize;
    made->m_fixedSize = false;
    return made;
}

std::uint64_t Descriptor::NextTypeID()
{
    static std::atomic<std::uint64_t> next{kFirstComposedTypeID};
    // fetch_add returns the value before the addition, so the first id is kFirstComposedTypeID
    // itself, and threads composing layouts at once get different ids.
    return next.fetch_add(1);
}

// A dynamic array answers 0 here, as its count is in the bytes; Value::GetElementCount reads it.
std::uint32_t Descriptor::GetFieldCount() const
{
    switch (m_kind) {
    case kComplex:
        return static_cast<std::uint32_t>(m_fields.size());
    case kStaticArray:
        return m_count;
    default:
        return 0;
    }
}

Field const* Descriptor::GetField(std::uint32_t index) const
{
    if (IsArray()) {
        // Arrays keep one Field for their element and answer it at any index, so the caller has to
        // check the index against the element count.
        return &m_fields.front();
    }
    return index < m_fields.size() ? &m_fields[index] : nullptr;
}

// Database -------------------------------------------------------------------

Database::Database() = default;
Database::~Database() = default;

bool Database::HasDescriptor(std::uint32_t id) const
{
    return id >= 1 && id <= m_descriptors.size();
}

bool Database::HasDescriptor(std::uint64_t typeId) const
{
    return m_ids.count(typeId) != 0;
}

std::uint32_t Database::GetDescriptorID(std::uint64_t typeId) const
{
    auto const found = m_ids.find(typeId);
    // Ids start at 1, which leaves 0 free to mean that the type id is unknown.
    return found != m_ids.end() ? found->second : 0;
}

std::uint32_t Database::Add(Lumenkast::Ptr<Descriptor> const& descriptor)
{
    if (!descriptor) {
        return 0;
    }
    // The type id is the key: a second descriptor with a known one is not stored, and the first
    // stays in place.
    if (std::uint32_t const known = GetDescriptorID(descriptor->GetTypeID()); known != 0) {
        return known;
    }
    if (m_descriptors.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    m_descriptors.push_back(descriptor);
    // Taken after the push, the size is the new id, and the descriptor lies at index id - 1.
    // GetDescriptor relies on this.
    std::uint32_t const id = static_cast<std::uint32_t>(m_descriptors.size());
    m_ids.emplace(descriptor->GetTypeID(), id);
    return id;
}

Lumenkast::Ptr<Descriptor> Database::GetDescriptor(std::uint32_t id) const
{
    return HasDescriptor(id) ? m_descriptors[id - 1] : Lumenkast::Ptr<Descriptor>();
}

// Value ----------------------------------------------------------------------

Value::Value(ValueBuffer const& buffer, Lumenkast::Ptr<Descriptor> const& descriptor) : m_descriptor(descriptor)
{
    // The descriptor is kept even when the buffer is null, so callers can still ask such a value
    // for its layout.
    if (buffer.IsNull() || !descriptor) {
        return;
    }
    Bytes const bytes{buffer.GetData(), buffer.GetSize()};
    m_data = bytes.data;
    // A layout may ask for more than is there: a 4-byte integer over 3 bytes gives a value of size
    // 3.
    m_size = std::min(Extent(*descriptor, bytes), bytes.size);
}

std::uint32_t Value::GetElementCount() const
{
    if (IsNull()) {
        return 0;
    }
    Descriptor const& layout = *m_descriptor;
    switch (layout.GetKind()) {
    case Descriptor::kComplex:
    case Descriptor::kStaticArray:
        return layout.GetFieldCount();
    case Descriptor::kDynamicArray: {
        Bytes const bytes{m_data, m_size};
        std::uint32_t count = 0;
        if (!ReadCount(bytes, count)) {
            return 0;
        }
        Descriptor const& element = *layout.GetField(0)->GetDescriptor();
        // Cannot wrap, since ReadCount has just found at least 4 bytes.
        std::size_t const room = m_size - kCountSize;
        if (element.IsFixedSize()) {
            std::size_t const size = element.GetByteSize();
            // Elements of no size fit in any number, and testing for them avoids a division by 0.
            // Otherwise the stored count is capped: 5 bytes of room hold 2 elements of 2 bytes,
            // whatever the count says.
            return size == 0 ? count : static_cast<std::uint32_t>(std::min<std::size_t>(count, room / size));
        }
        // Whole elements only: the walk stops at the first that is cut.
        std::size_t offset = kCountSize;
        std::uint32_t whole = 0;
        while (whole < count) {
            // At the end the window is empty and Extent answers the element's fixed part. That is
            // at least 4 bytes for a variable-size element, so the test below fails and the walk
            // ends.
            std::size_t const end = AddSat(offset, Extent(element, bytes.From(offset)));
            if (end > m_size) {
                break;
            }
            offset = end;
            ++whole;
        }
        return whole;
    }
    case Descriptor::kBase:
        break;
    }
    return 0;
}

Value Value::GetFieldValue(std::uint32_t index, Lumenkast::Ptr<Descriptor> const& child) const
{
    // A null value has 0 elements, so this also guards the use of m_descriptor below.
    if (index >= GetElementCount()) {
        return Value();
    }
    Descriptor const& layout = *m_descriptor;
    Bytes const bytes{m_data, m_size};
    std::size_t offset = layout.IsDynamicArray() ? kCountSize : 0;
    // The slot is the layout's own descriptor for the place and decides where the child starts and
    // how many bytes it may have; the child descriptor decides how they are read.
    Descriptor const* slot = nullptr;
    if (layout.IsComplexType()) {
        for (std::uint32_t i = 0; i < index; ++i) {
            offset = AddSat(offset, Extent(*layout.GetField(i)->GetDescriptor(), bytes.From(offset)));
        }
        slot = layout.GetField(index)->GetDescriptor().get();
    } else {
        slot = layout.GetField(0)->GetDescriptor().get();
        if (slot->IsFixedSize()) {
            offset = AddSat(offset, MulSat(index, slot->GetByteSize()));
        } else {
            // Past the end the exact offset no longer matters, as the child has no bytes anyway.
            // Stopping there keeps a huge index from costing steps.
            for (std::uint32_t i = 0; i < index && offset < bytes.size; ++i) {
                offset = AddSat(offset, Extent(*slot, bytes.From(offset)));
            }
        }
    }
    Bytes const at = bytes.From(offset);
    // Cut to the slot, so a child descriptor larger than it cannot reach into the next field.
    Bytes const field = at.Prefix(Extent(*slot, at));
    return Value(ValueBuffer(ValuePointer(field.data, field.size)), child);
}

bool Value::Read(std::size_t offset, void* target, std::size_t size) const
{
    // The offset is tested first so that m_size - offset cannot wrap. A read that does not fit
    // copies nothing and leaves the target as it was.
    if (m_data == nullptr || offset > m_size || size > m_size - offset) {
        return false;
    }
    std::memcpy(target, m_data + offset, size);
    return true;
}

}  // namespace buffers
