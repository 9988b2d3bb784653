/*
 * Carries one metadata change as three strings, so that the same record can go to a stream and be
 * turned into a runnable sub-command. The constructor that takes a value converts it to text, then
 * BuildSubCommands converts the text back and adds the command that sets it. The library sits in
 * the record too, but it is not streamed, so reading a record leaves it as it was.
 */
#include <kesta/datamodel/Internal/CSetItemMetadata.h>

#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ValueCommandFactories.h>

#include "changes/LiveCount.h"
#include "core/faces/IItemLibraryInternal.h"

namespace kesta {
namespace datamodel {
namespace Internal {

char const* const CSetItemMetadataTransactionInfo::g_pszTransactionID = "Set Item Metadata";

int WriteTransactionInfo(TransactionOutputStream& stream, CSetItemMetadataTransactionInfo const& info)
{
    // This order is the stream layout: ReadTransactionInfo has to take the strings in the same
    // sequence. A failed write ends the loop with the earlier strings already in the stream.
    for (std::string const* text : {&info.m_itemObjectId, &info.m_key, &info.m_value}) {
        int const result = WriteStreamString(stream, *text);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int ReadTransactionInfo(CTransactionInputStream& stream, CSetItemMetadataTransactionInfo& info)
{
    // A failure part way leaves the strings read so far in the record and the later ones
    // untouched.
    for (std::string* text : {&info.m_itemObjectId, &info.m_key, &info.m_value}) {
        int const result = ReadStreamString(stream, *text);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int CSetItemMetadata::s_liveCount = 0;

ITransactionSupport* CSetItemMetadata::CTransactionFactory::Create()
{
    return new CSetItemMetadata();
}

namespace {

fyn4::IDataModelMgr* ManagerOf(ItemLibraryInternalAccessor const& library)
{
    IItemLibraryInternal* const face =
        library.IsValid() ? library.GetTypedInterface<IItemLibraryInternal>() : nullptr;
    return face != nullptr ? face->GetDataModelMgr() : nullptr;
}

}  // namespace

CSetItemMetadata::CSetItemMetadata()
    : CCommandBaseTransactionSupport<CSetItemMetadataTransactionInfo>(CSetItemMetadataTransactionInfo::g_pszTransactionID)
{
    CountOneMore(s_liveCount);
}

CSetItemMetadata::CSetItemMetadata(ItemLibraryInternalAccessor const& library, char const* itemObjectId,
                                   char const* key, CSimpleValue const& value)
    : CSetItemMetadata()
{
    // The delegated constructor has run: from here a throw destroys the
    // command whole, sub-commands and record included.
    m_info.m_library = library;
    m_info.m_itemObjectId = itemObjectId != nullptr ? itemObjectId : "";
    m_info.m_key = key != nullptr ? key : "";
    // Needs m_library set first, since the manager for the conversion is taken from it; an invalid
    // library gives a null manager.
    m_info.m_value = CreateStringBufferFromSimpleValue(value, ManagerOf(m_info.m_library));
    BuildSubCommands();
}

CSetItemMetadata::~CSetItemMetadata()
{
    CountOneLess(s_liveCount);
}

void CSetItemMetadata::BuildSubCommands()
{
    // Set ahead of the early returns, so a build that finds no manager or no value still counts as
    // done, with no sub-command added.
    m_built = true;
    fyn4::IDataModelMgr* const manager = ManagerOf(m_info.m_library);
    if (manager == nullptr) {
        return;
    }
    fyn4::FYNPtr<fyn4::IValue> const value = CreateValueFromStringBuffer(m_info.m_value, manager);
    if (value.GetPointee() == nullptr) {
        return;
    }
    IntrusiveRef<zan::fwk::ICommand> const command = AdoptRef(CreateSetItemMetadataCommand(
        m_info.m_itemObjectId.c_str(), manager, m_info.m_key.c_str(), value.GetPointee()));
    AddCommand(command.get(), true);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
