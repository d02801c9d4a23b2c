class HalvanGameInfo expands GameInfo;
