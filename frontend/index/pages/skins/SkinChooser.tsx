import { useConfig } from '../../shared/configContext';
import { IconGamepad } from '../../shared/icons';
import { SKINS } from '../../shared/skins/skins';
import { GAME_LIST } from '../../shared/skins/games';
import { useSkin } from '../../shared/skins/SkinProvider';

function ChoiceButton({ current, label, currentLabel, onChoose }: {
  current: boolean;
  label: string;
  currentLabel: string;
  onChoose: () => void;
}) {
  return current ? (
    <button type="button" className="btn" disabled>
      {currentLabel}
    </button>
  ) : (
    <button type="button" className="btn primary" onClick={onChoose}>
      {label}
    </button>
  );
}

const cardClass = (on: boolean) => (on ? 'chooser-card on' : 'chooser-card');

// The marks follow the settings record; a failed patch leaves everything as it was, without a message.
export function SkinChooser() {
  const { config, patch } = useConfig();
  const { savedSkinId } = useSkin();
  const currentGame = config?.arcadeGame ?? 'climb';
  const choose = (changes: Parameters<typeof patch>[0]) => patch(changes).catch(() => {});

  return (
    <section className="panel">
      <header className="panel-header">
        <div className="panel-eyebrow">
          <IconGamepad size={13} />
          <span>Arcade</span>
        </div>
        <h1 className="panel-title">Games &amp; Skins</h1>
        <p className="panel-subtitle">Pick the study-break game, and a colour scheme for the whole app.</p>
      </header>
      <div className="chooser-body">
        <div className="grid-section-label">Games</div>
        <div className="chooser-grid games">
          {GAME_LIST.map((game) => (
            <article key={game.id} className={cardClass(game.id === currentGame)} data-game={game.id}>
              <div className="chooser-card-name">{game.name}</div>
              <p className="chooser-card-blurb">{game.blurb}</p>
              <div className="chooser-card-foot">
                <ChoiceButton
                  current={game.id === currentGame}
                  label="Play"
                  currentLabel="Playing"
                  onChoose={() => choose({ arcadeGame: game.id })}
                />
              </div>
            </article>
          ))}
        </div>
        <div className="grid-section-label skins-label">
          All skins <span className="label-hint">— re-theme the whole app</span>
        </div>
        <div className="chooser-grid skins">
          {SKINS.map((skin) => (
            <article key={skin.id} className={cardClass(skin.id === savedSkinId)} data-skin={skin.id}>
              <div className="skin-swatch" style={{ background: skin.bg }}>
                {[skin.text, skin.accent, skin.accent2].map((colour, i) => (
                  <span key={i} style={{ background: colour }} />
                ))}
              </div>
              <div className="chooser-card-name">{skin.name}</div>
              <div className="chooser-card-foot">
                <ChoiceButton
                  current={skin.id === savedSkinId}
                  label="Use"
                  currentLabel="In use"
                  onChoose={() => choose({ arcadeSkin: skin.id })}
                />
              </div>
            </article>
          ))}
        </div>
      </div>
    </section>
  );
}
