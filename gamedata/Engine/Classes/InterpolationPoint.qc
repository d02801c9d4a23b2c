class InterpolationPoint expands Keypoint;
