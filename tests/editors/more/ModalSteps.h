// A scripted presenter that runs a test's steps inside a modal form's loop,
// one each time the loop has nothing left to do: what a step did (a close
// refused and its message shown, say) is over before the next step looks.
#pragma once

#include <functional>
#include <vector>

#include "platform/gui/Dialogs.h"

class TModalStepsPresenter : public TScriptedPresenter {
 public:
  using TStep = std::function<void(TCustomForm*)>;
  // The steps of the next modal form; a form still open after the last waits
  // for nothing and fails the test.
  void Run(std::vector<TStep> ASteps) {
    fSteps = std::move(ASteps);
    fNext = 0;
  }
  size_t Done() const { return fNext; }
  // The texts of the message boxes shown so far (an error shown, say).
  std::vector<String> Messages() const {
    std::vector<String> texts;
    for (const TRequest& r : Requests())
      if (r.Kind == "MessageBox") texts.push_back(r.Text);
    return texts;
  }
  bool ModalIdle(TCustomForm* AForm) override {
    if (AForm->ModalResult() == mrNone && fNext < fSteps.size()) {
      TStep step = fSteps[fNext++];
      step(AForm);
      return false;
    }
    return TScriptedPresenter::ModalIdle(AForm);
  }

 private:
  std::vector<TStep> fSteps;
  size_t fNext = 0;
};
