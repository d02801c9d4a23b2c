class AIReceiverEvent expands AIEvent native;
