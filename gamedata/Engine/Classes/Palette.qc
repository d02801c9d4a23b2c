class Palette expands Object native;
