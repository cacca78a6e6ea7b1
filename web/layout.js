// The page's layout and the buttons of its bar: full screen, the bar of keys
// shown or hidden (by itself on touch screens), mute, and the share of the
// screen a soft keyboard leaves.
import {Module, focusProgram, keepsFocus, page, setItem, storedItem} from './shared.js';

const app = document.getElementById('app');
const keys = document.getElementById('keys');
const keysToggle = document.getElementById('keys-toggle');
const fullScreenButton = document.getElementById('fullscreen');
const mute = document.getElementById('mute');

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (app.requestFullscreen) {
    app.requestFullscreen().catch(function() {});
  }
  // A finger's tap on the button does not raise the soft keyboard.
  if (!page.touch) focusProgram();
}
Module.onFullScreen = toggleFullScreen;
fullScreenButton.addEventListener('click', toggleFullScreen);

keys.hidden = !page.coarse;
keysToggle.setAttribute('aria-pressed', String(!keys.hidden));
keysToggle.addEventListener('click', function() {
  keys.hidden = !keys.hidden;
  keysToggle.setAttribute('aria-pressed', String(!keys.hidden));
});

// Mute, remembered in the storage; muted, the program makes no audio context.
Module.muted = storedItem('velmapp.muted') === '1';
mute.setAttribute('aria-pressed', String(Module.muted));
mute.addEventListener('click', function() {
  const on = Module.muted = !Module.muted;
  setItem('velmapp.muted', on ? '1' : null);
  if (Module.setMuted) Module.setMuted(on);
  mute.setAttribute('aria-pressed', String(on));
});
[keysToggle, fullScreenButton, mute].forEach(keepsFocus);

// The soft keyboard covers part of the screen: the page keeps to what it
// leaves, the picture and the keys in view (not while zoomed in).
function followViewport() {
  const view = window.visualViewport;
  const zoomed = Math.abs(view.scale - 1) > 0.01;
  app.style.setProperty('--view-height', zoomed ? '100%' : view.height + 'px');
  app.style.transform = zoomed || !view.offsetTop ? '' : 'translateY(' + view.offsetTop + 'px)';
}
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', followViewport);
  window.visualViewport.addEventListener('scroll', followViewport);
  followViewport();
}
