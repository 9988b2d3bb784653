// An outside host: loads the installed module through the platform, opens a
// master library over a fresh stand-in database and asks it about its own
// item, through the installed headers only.
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/platform.h>

#include <cstdio>
#include <string>

int main()
{
    namespace dm = kesta::datamodel;
    std::string error;
    if (!ruv::platform()->LoadModule(DATAMODEL_MODULE, &error)) {
        std::printf("consumer: %s\n", error.c_str());
        return 1;
    }
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db(tmp.Sub("db"));
    dm::MasterItemLibraryAccessor library = dm::InitializeMasterLibrary(db.mgr(), db.source());
    dm::ItemID const own = library.GetLibraryItem();
    bool const ok = own.GetType() == dm::LibType::gItemLibrary &&
                    library.GetItemName(own, true) == "Unknown item type" &&
                    library.GetItemName(dm::ItemID(), true) == "Invalid ItemID";
    library.Terminate();
    std::printf("consumer of %s: %s\n", DATAMODEL_MODULE, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
