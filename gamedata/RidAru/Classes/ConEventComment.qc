class ConEventComment expands ConEvent;

var int commentText;
