class Light expands Actor;
