// Checks that every value and type descriptor passes, whatever it reads.
#pragma once

#include "core/faces/IDataDescriptor.h"
#include "core/faces/IDataTypeDescriptor.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <gtest/gtest.h>

namespace modeltest {

// data and type are bound to a value descriptor and a type descriptor: each
// answers its own face only, and the faces of every model too.
inline void ExpectDescriptorFaces(kesta::datamodel::DataAccessor const& data,
                                  kesta::datamodel::TypeAccessor const& type)
{
    using namespace kesta::datamodel;
    using namespace kesta::datamodel::Internal;
    ASSERT_TRUE(data.IsValid());
    ASSERT_TRUE(type.IsValid());

    // Each kind bound onto the other's model finds no face; bound back, it does.
    DataAccessor dataOnType;
    dataOnType.AttachTo(type);
    TypeAccessor typeOnData;
    typeOnData.AttachTo(data);
    EXPECT_TRUE(dataOnType.IsValidContext());
    EXPECT_FALSE(dataOnType.IsValid());
    EXPECT_FALSE(typeOnData.IsValid());
    typeOnData.AttachTo(type);
    EXPECT_TRUE(typeOnData.IsValid());

    EXPECT_EQ(kNoInterfaceID, data.GetTypedInterface<IDataDescriptor>()->GetInterfaceID());
    EXPECT_EQ(kNoInterfaceID, type.GetTypedInterface<IDataTypeDescriptor>()->GetInterfaceID());

    StrongRef<IData> const model = GetAccessorContext(data)->GetData();
    StrongRef<IContext> const none;
    EXPECT_EQ(static_cast<IData*>(model.get()), model->GetInterface(kUnspecifiedInterfaceID, none));
    EXPECT_NE(nullptr, model->GetInterface(kNotifyHandlerInterfaceID, none));
    EXPECT_NE(nullptr, model->GetInterface(kItemInternalInterfaceID, none));
    EXPECT_EQ(nullptr, model->GetInterface(kTypeInterfaceID, none));
    EXPECT_EQ(nullptr, model->GetInterface(kContextBindingInterfaceID, none));
}

// A value accessor that reads nothing: no kind, value, member, type or name.
inline void ExpectNothingToRead(kesta::datamodel::DataAccessor& data)
{
    EXPECT_EQ(kesta::datamodel::DataAccessor::eNone, data.GetType());
    EXPECT_FALSE(data.GetValue().IsValid());
    EXPECT_EQ(0u, data.GetNbMembers());
    EXPECT_FALSE(data.GetMemberAt(0).IsValidContext());
    EXPECT_FALSE(data.GetDataType().IsValidContext());
    EXPECT_EQ("", data.GetDisplayName());
}

}  // namespace modeltest
