class ConEventAddCredits expands ConEvent;

var int creditsToAdd;
