class AISenderEvent expands AIEvent native;
