class Keypoint expands Actor;
