class Primitive expands Object native;
