class Music expands Object native;
