// Object ids: text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hex, any case in,
// upper case out). Bad or null text gives the nil id, which names nothing.
#pragma once

#include <fyn4/QelUID.h>

#include <string>

namespace fyn4 {

class DbObjectId {
public:
    struct CreateUIDTag {};
    static constexpr CreateUIDTag CreateUID{};

    DbObjectId() = default;
    explicit DbObjectId(char const* text);
    explicit DbObjectId(std::string const& text);
    explicit DbObjectId(QelUID const& uid) : m_uid(uid) {}
    explicit DbObjectId(CreateUIDTag);  // a new random, never nil id

    static bool IsUID(char const* text);
    std::string GetStr() const;
    bool SetStr(char const* text);  // false on bad text, leaving nil
    QelUID const& GetUID() const { return m_uid; }
    bool IsNil() const { return m_uid.IsZero(); }

    bool operator==(DbObjectId const& o) const { return m_uid == o.m_uid; }
    bool operator!=(DbObjectId const& o) const { return m_uid != o.m_uid; }
    bool operator<(DbObjectId const& o) const { return m_uid < o.m_uid; }

private:
    QelUID m_uid;
};

// Text form of a QelUID, the same as an object id's; false on bad text.
std::string QelUIDToString(QelUID const& uid);
bool QelUIDFromString(char const* text, QelUID& out);

// Ids of the built-in types, "F4B17100-0000-4000-8000-0000000000NN".
DbObjectId const& UID_BoolType();
DbObjectId const& UID_Int8Type();
DbObjectId const& UID_UInt8Type();
DbObjectId const& UID_Int16Type();
DbObjectId const& UID_UInt16Type();
DbObjectId const& UID_Int32Type();
DbObjectId const& UID_UInt32Type();
DbObjectId const& UID_Int64Type();
DbObjectId const& UID_UInt64Type();
DbObjectId const& UID_FloatType();
DbObjectId const& UID_DoubleType();
DbObjectId const& UID_StringType();

}  // namespace fyn4
