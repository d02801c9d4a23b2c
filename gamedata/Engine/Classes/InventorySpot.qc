class InventorySpot expands NavigationPoint;

var Inventory markedItem;
