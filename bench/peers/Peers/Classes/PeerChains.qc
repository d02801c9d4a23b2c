// The chains workload: pawns shooting at one another, their members read and written through other
// objects (P.Weapon.Ammo, P.Target.Health).
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerChains expands Object;

var PeerPawn Pawns[64];

// Every pawn gets a weapon and the target of another pawn.
function MakePawns()
{
	local int J;

	for (J = 0; J < 64; J++)
	{
		Pawns[J] = new class'PeerPawn';
		Pawns[J].Health = 100;
		Pawns[J].Weapon = new class'PeerWeapon';
		Pawns[J].Weapon.Owner = Pawns[J];
		Pawns[J].Weapon.Clip = 3 + (J & 7);
		Pawns[J].Weapon.Damage = 5 + (J & 3) * 4;
	}
	for (J = 0; J < 64; J++)
		Pawns[J].Target = Pawns[(J * 5 + 3) & 63];
}

// A round of fire: each pawn with ammunition shoots its target; a kill scores, and the target comes back
// with full health and an empty weapon. A pawn out of ammunition reloads instead.
function int Chains(int From, int To, int S)
{
	local int Round, J;
	local PeerPawn P;

	if (Pawns[0] == None)
		MakePawns();
	for (Round = From; Round < To; Round++)
	{
		for (J = 0; J < 64; J++)
		{
			P = Pawns[J];
			if (P.Weapon.Ammo > 0)
			{
				P.Weapon.Ammo--;
				P.Target.Health -= P.Weapon.Damage;
				if (P.Target.Health <= 0)
				{
					P.Weapon.Owner.Score++;
					P.Target.Health = 100;
					P.Target.Weapon.Ammo = 0;
				}
			}
			else
				P.Weapon.Ammo = P.Weapon.Clip;
		}
		P = Pawns[Round & 63];
		S = (S + P.Target.Health + P.Score * 3 + P.Weapon.Ammo) & 0xFFFFFF;
	}
	return S;
}
