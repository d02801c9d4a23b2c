class Font expands Object native;
