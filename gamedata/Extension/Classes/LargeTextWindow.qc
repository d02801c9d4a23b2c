class LargeTextWindow expands TextWindow native;

var float vSpace;
var int lineHeight;
var int textParams;
var int rowData;
var int queryTextParams;
var int queryRowData;
var int tempRowData;
