// A program run from the command line; Main is its entry point.
class Commandlet expands Object
	abstract;

native event int Main(string Params);
