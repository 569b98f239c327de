import { useConfig } from '../../shared/configContext';
import { findGame } from '../../shared/skins/games';
import { useSkin } from '../../shared/skins/SkinProvider';
import { ArcadeCabinet } from './ArcadeCabinet';
import { GAMES } from './arcadeGames';

export type ArcadeBoxProps = { onChoose: () => void };

// A change of game or skin replaces the cabinet, which starts again at its idle screen.
export function ArcadeBox({ onChoose }: ArcadeBoxProps) {
  const { config } = useConfig();
  const { skin } = useSkin();
  const game = findGame(config?.arcadeGame ?? 'climb');
  const def = GAMES[game.id] ?? GAMES.climb;
  return (
    <>
      <div className="arcade-box-bar">
        <span>{game.name}</span>
        <button type="button" className="arcade-choose-btn" onClick={onChoose}>
          Games &amp; skins
        </button>
      </div>
      <ArcadeCabinet key={`${def.id}:${skin.id}`} def={def} pal={skin.pal} />
    </>
  );
}
