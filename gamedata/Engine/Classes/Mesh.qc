class Mesh expands Primitive native;
