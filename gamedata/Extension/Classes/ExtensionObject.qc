class ExtensionObject expands Object native;
