class AIEvent expands Object native;
