class HalvanGameInfo expands GameInfo;

native(1099) final function string GetVersionText();
native(3011) final function SaveGameToSlot(int Slot, optional string Description);
native(3012) final function DeleteSaveDirectory(optional string Path);
native(3081) final function int GetNextSaveSlot();
native(3082) final function string GetSaveSlotDirectory(optional int Slot);
native(3083) final function string GetNewSaveSlotDirectory(optional int Slot);
native(3088) final function HalvanSaveInfo LoadSaveInfo(int Slot);
native(3093) final function int GetFreeSaveSpaceKB();
native(3094) final function int GetSaveSlotSizeKB(int Slot);
