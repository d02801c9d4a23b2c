class ConAudioList expands ConObject native;

var int ConAudioList;
var int audioCount;
