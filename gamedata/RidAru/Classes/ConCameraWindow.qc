class ConCameraWindow expands Window;

var int Camera;
