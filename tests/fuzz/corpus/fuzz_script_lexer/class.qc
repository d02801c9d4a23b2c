class Foo expands Object;

#exec TEXTURE IMPORT NAME=Wall FILE=Wall.pcx // note
var int Count; /* a /* nested */ comment */
function F() { x = vect(1,2,3) + rot(0,16384.0,0); s = "a\"b"; n = 'Some Name'; y = 0x1F - -5 >>> 2; }
