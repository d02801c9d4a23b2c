class Viewport expands Player;
