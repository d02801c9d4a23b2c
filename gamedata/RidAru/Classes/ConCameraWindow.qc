class ConCameraWindow expands Window;

var ConCamera Camera;
