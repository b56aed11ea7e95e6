/*
 * Passes one ini setting to the shared registry and then has it load two folders, so the registry
 * is initialised before any folder is read.
 */
#include "GameComponents/descs/DescSetup.h"

#include "BaseComponents/ROIniFile.h"
#include "GameComponents/descs/DescRegistry.h"

namespace descs {

bool InitializeDescs() {
    common::ROIniFile ini(L"./Common.ini");
    ini.section = L"Common";
    bool xmlFiles = true;
    ini.GetValue(L"XmlFiles", xmlFiles, true);
    DescRegistry& registry = DescRegistry::Instance();
    registry.Initialize(xmlFiles);
    registry.LoadFolder(L"Detonations");
    registry.LoadFolder(L"Effects");
    return xmlFiles;
}

}  // namespace descs
