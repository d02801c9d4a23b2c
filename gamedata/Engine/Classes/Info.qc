class Info expands Actor;
