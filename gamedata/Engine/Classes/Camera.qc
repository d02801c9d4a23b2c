class Camera expands PlayerPawn;
