class ConObject expands Object native;
