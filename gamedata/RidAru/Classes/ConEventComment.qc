class ConEventComment expands ConEvent;

var string commentText;
