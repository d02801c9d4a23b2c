class ConEventEnd expands ConEvent;
