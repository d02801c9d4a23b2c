class ExtString expands ExtensionObject native;

var int speechPage;
var int Text;
