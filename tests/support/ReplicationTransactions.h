// Transaction-aware commands for the replication tests and benchmarks, with
// their transaction factories: a command that sets an Int32 at a path of a
// value asset in its library's database, and a complex command that opens
// itself in its command manager and runs such commands inside (optionally
// inside a nested plain complex), rebuilt from its payload on replay.
#pragma once

#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include "ModuleTypes.h"

#include "core/faces/IItemLibraryInternal.h"
#include "library/ItemLibrary.h"

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <zan/fwk/command.h>
#include <zan/fwk/commandmanager.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replication {

using kesta::datamodel::IntrusiveRef;
using kesta::datamodel::ItemLibraryAccessor;
using kesta::datamodel::MakeIntrusive;
using kesta::datamodel::Internal::CBaseTransactionFactory;
using kesta::datamodel::Internal::CTransactionInputStream;
using kesta::datamodel::Internal::ITransactionSupport;
using kesta::datamodel::Internal::TransactionOutputStream;

// One Int32 write: the asset's object-id text, the value path, the value.
struct Step {
    std::string asset;
    std::string path;
    std::int32_t value;
};

inline bool WriteStep(TransactionOutputStream& out, Step const& step)
{
    using namespace kesta::datamodel::Internal;
    return WriteStreamString(out, step.asset) == 0 && WriteStreamString(out, step.path) == 0 &&
           WriteStreamUInt32(out, static_cast<std::uint32_t>(step.value)) == 0;
}

inline bool ReadStep(CTransactionInputStream& in, Step& step)
{
    using namespace kesta::datamodel::Internal;
    std::uint32_t value = 0;
    if (ReadStreamString(in, step.asset) != 0 || ReadStreamString(in, step.path) != 0 ||
        ReadStreamUInt32(in, value) != 0) {
        return false;
    }
    step.value = static_cast<std::int32_t>(value);
    return true;
}

// The library behind an accessor of any library kind; null when unbound.
inline kesta::datamodel::Internal::ItemLibrary* Library(ItemLibraryAccessor const& accessor)
{
    kesta::datamodel::Internal::ItemLibraryInternalAccessor internal;
    internal.AttachTo(accessor);
    return static_cast<kesta::datamodel::Internal::ItemLibrary*>(
        internal.GetTypedInterface<kesta::datamodel::Internal::IItemLibraryInternal>());
}

inline fyn4::IDataModelMgr* ManagerOf(ItemLibraryAccessor const& accessor)
{
    kesta::datamodel::Internal::ItemLibrary* const library = Library(accessor);
    return library != nullptr ? library->GetDataModelMgr() : nullptr;
}

// The Int32 at the step's place in the library's database; empty if none.
inline fyn4::FYNPtr<fyn4::INumericVal<int>> Target(ItemLibraryAccessor const& library, Step const& step)
{
    return fyn4::FYNPtr<fyn4::INumericVal<int>>(fyn4::standin::At(ManagerOf(library), step.asset, step.path));
}

class SetIntTransaction : public zan::fwk::CBaseCommand, public ITransactionSupport {
public:
    static constexpr char const* kTransactionID = "Test set Int32";
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override { return new SetIntTransaction(); }
    };

    SetIntTransaction() : CBaseCommand(kTransactionID), m_step{}, m_old(0) {}
    SetIntTransaction(ItemLibraryAccessor const& library, Step step)
        : CBaseCommand(kTransactionID), m_library(library), m_step(std::move(step)), m_old(0)
    {
    }

    bool DoAction() override
    {
        auto const target = Target(m_library, m_step);
        if (target.GetPointee() == nullptr) {
            return false;
        }
        m_old = target->GetValue();
        target->SetValue(m_step.value);
        return true;
    }
    bool UndoAction() override
    {
        auto const target = Target(m_library, m_step);
        if (target.GetPointee() == nullptr) {
            return false;
        }
        target->SetValue(m_old);
        return true;
    }

    char const* GetTransactionID() override { return kTransactionID; }
    bool ReadFrom(CTransactionInputStream& in) override
    {
        m_library = in.GetLibraryAccessor();
        return ReadStep(in, m_step);
    }
    bool WriteTo(TransactionOutputStream& out) override { return WriteStep(out, m_step); }

    Step const& GetStep() const { return m_step; }

private:
    ItemLibraryAccessor m_library;
    Step m_step;
    std::int32_t m_old;
};

// Run on a master's command manager, it makes itself the current complex,
// executes one SetIntTransaction per step (the steps after the first inside a
// nested plain complex when asked), and closes itself; the manager files the
// commands as its children. Read back on a slave, it builds the same children
// from its payload on its first run.
class ComplexSetTransaction : public zan::fwk::CBaseCommand, public ITransactionSupport {
public:
    static constexpr char const* kTransactionID = "Test complex set";
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override { return new ComplexSetTransaction(); }
    };

    ComplexSetTransaction() : CBaseCommand(kTransactionID), m_manager(nullptr), m_nested(false), m_built(false) {}
    ComplexSetTransaction(ItemLibraryAccessor const& library, zan::fwk::ICommandManager* manager,
                          std::vector<Step> steps, bool nested)
        : CBaseCommand(kTransactionID),
          m_library(library),
          m_manager(manager),
          m_steps(std::move(steps)),
          m_nested(nested),
          m_built(false)
    {
    }

    bool DoAction() override
    {
        if (m_built) {
            return CBaseCommand::DoAction();
        }
        m_built = true;
        if (m_manager == nullptr) {
            for (Step const& step : m_steps) {
                AddCommand(new SetIntTransaction(m_library, step), false);
            }
            return CBaseCommand::DoAction();
        }
        bool outermost = false;
        if (!m_manager->BeginComplexCommand(this, nullptr, outermost)) {
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            if (m_nested && i == 1) {
                m_manager->BeginComplex("nested", nullptr);
            }
            auto const command = MakeIntrusive<SetIntTransaction>(m_library, m_steps[i]);
            ok = m_manager->ExecuteCommand(command.get(), true) && ok;
        }
        if (m_nested && m_steps.size() > 1) {
            m_manager->CloseComplex();
        }
        m_manager->CloseComplex();
        return ok;
    }

    char const* GetTransactionID() override { return kTransactionID; }
    bool ReadFrom(CTransactionInputStream& in) override
    {
        m_library = in.GetLibraryAccessor();
        std::uint32_t count = 0;
        if (kesta::datamodel::Internal::ReadStreamUInt32(in, count) != 0 || count > in.GetBytesLeft() / 12) {
            return false;
        }
        m_steps.resize(count);
        for (Step& step : m_steps) {
            if (!ReadStep(in, step)) {
                return false;
            }
        }
        return true;
    }
    bool WriteTo(TransactionOutputStream& out) override
    {
        if (kesta::datamodel::Internal::WriteStreamUInt32(out, static_cast<std::uint32_t>(m_steps.size())) != 0) {
            return false;
        }
        for (Step const& step : m_steps) {
            if (!WriteStep(out, step)) {
                return false;
            }
        }
        return true;
    }

    std::vector<Step> const& GetSteps() const { return m_steps; }

private:
    ItemLibraryAccessor m_library;
    zan::fwk::ICommandManager* m_manager;  // null when read back
    std::vector<Step> m_steps;
    bool m_nested;
    bool m_built;
};

// Registers both commands' factories.
inline void RegisterReplicationTransactions(::TransactionDictionary& dictionary)
{
    dictionary.Register(SetIntTransaction::kTransactionID, new SetIntTransaction::CTransactionFactory());
    dictionary.Register(ComplexSetTransaction::kTransactionID, new ComplexSetTransaction::CTransactionFactory());
}

// The module's item and transaction types, value assets as a host module
// registers them, and the test commands, on the process-wide registry.
inline bool RegisterReplicationServices()
{
    using namespace kesta::datamodel;
    testsupport::ModuleServices const services = testsupport::SetUpModuleTypes();
    if (services.itemTypes == nullptr || services.transactions == nullptr) {
        return false;
    }
    testsupport::RegisterAssetItemType(*services.itemTypes);
    RegisterReplicationTransactions(*services.transactions);
    return true;
}

}  // namespace replication
