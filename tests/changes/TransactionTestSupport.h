// Shared set-up of the transaction tests: the two dictionary services with
// the identifier kinds and payload types the stream needs, and byte helpers.
#pragma once

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include "ModuleTypes.h"

#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace txntest {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

using Bytes = std::vector<unsigned char>;

inline ItemLibraryDictionary* ItemTypes()
{
    return GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
}

inline ::TransactionDictionary* Transactions()
{
    return GetService<::TransactionDictionary>("TransactionDictionary");
}

// The services as the module sets them up, with the identifier kinds of a
// host's other modules.
inline void RegisterServices()
{
    testsupport::ModuleServices const services = testsupport::SetUpModuleTypes();
    ASSERT_NE(services.itemTypes, nullptr);
    ASSERT_NE(services.transactions, nullptr);
    testsupport::RegisterHostIdentifierKinds(*services.itemTypes);
}

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        RegisterServices();
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }
};

inline ItemID Persistent(char const* type, char const* uid, char const* path)
{
    ItemID id;
    ItemIDUnlock::Set(id, type, uid, path);
    return id;
}

inline ItemID LibraryID()
{
    return Persistent(LibType::gItemLibrary, nullptr, "_ItemLibrary");
}

// A volatile pointer identifier over any address; the identifier only keeps
// and compares it.
class TestPointerImpl : public VolatilePointerItemIDImpl {
public:
    static ItemID Make(void* address, char const* type)
    {
        auto* impl = new TestPointerImpl();
        impl->SetPointer(reinterpret_cast<fyn4::IPathElement*>(address));
        impl->SetItemType(type);
        StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<TestPointerImpl>());
        impl->m_self = ref;
        return ItemID(ref);
    }
};

// A concrete type identifier, as a host module would register one.
class TestTypeImpl : public TypeItemIDImpl {
public:
    void DeriveType(ItemID&, ItemLibraryInternalAccessor const&, std::uint64_t) override {}
    void ResolveType(ItemID&, ItemLibraryInternalAccessor const&) override {}
    void SpecializeType(ItemID&, ItemLibraryInternalAccessor const&, ArgumentList const&) override {}
    void BuildSpecializedType(ItemID&, ItemLibraryInternalAccessor const&, std::string const&,
                              ArgumentList const&) override
    {
    }

    struct Factory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override
        {
            auto* impl = new TestTypeImpl();
            StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<TestTypeImpl>());
            impl->m_self = ref;
            return ref;
        }
    };
};

// Byte vectors from numbers, and length-prefixed strings as the stream
// writes them.
inline Bytes B(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values) {
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

inline Bytes Str(std::string const& text)
{
    std::uint32_t const n = static_cast<std::uint32_t>(text.size());
    Bytes bytes = B({int(n >> 24) & 0xFF, int(n >> 16) & 0xFF, int(n >> 8) & 0xFF, int(n) & 0xFF});
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (Bytes const& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

inline std::string Hex(Bytes const& bytes)
{
    std::string text;
    char buffer[4];
    for (unsigned char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", byte);
        text += buffer;
    }
    return text;
}

// An exact-size copy of a prefix, so that a read past its end is caught by
// the address sanitizer.
inline Bytes Prefix(Bytes const& bytes, std::size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace txntest
