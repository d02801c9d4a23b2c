class LodMesh expands Mesh native;
