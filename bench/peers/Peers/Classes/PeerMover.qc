// One moving object of the fields workload: a tick moves it by its velocity and notes its speed.
class PeerMover expands Object;

var vector Location, Velocity;
var float Speed;

function Advance(float DeltaTime)
{
	Location += Velocity * DeltaTime;
	Speed = VSize(Velocity);
}
