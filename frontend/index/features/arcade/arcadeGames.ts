import type { ArcadeGame } from './game';
import { climb } from './games/climb';
import { dodge } from './games/dodge';
import { flap } from './games/flap';
import { serpent } from './games/serpent';

export const GAMES: Record<string, ArcadeGame> = { climb, serpent, dodge, flap };
