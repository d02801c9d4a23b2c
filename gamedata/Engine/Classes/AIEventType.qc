class AIEventType expands Object native;
