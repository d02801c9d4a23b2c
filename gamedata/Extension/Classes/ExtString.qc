class ExtString expands ExtensionObject native;

var int speechPage;
var string Text;
