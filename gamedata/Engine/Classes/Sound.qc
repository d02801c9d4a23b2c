class Sound expands Object native;
