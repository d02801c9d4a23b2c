class EventManager expands Object native;
